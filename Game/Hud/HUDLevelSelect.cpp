/*
 * Builds the level select from its layout: the episode title, the hardcore entry buttons and their
 * "new" badge, the gem count, the difficulty tabs and a plate for each level. Plates are rebuilt
 * from the map's current episode and mode whenever a tab changes the mode. The player's records
 * are read in one pass and handed to every plate. The constructor stores the visited count only
 * after the first rebuild, so "new" badges show on this visit and not on the next. Update animates
 * the plates and tabs and, in hardcore, shows the explanation once per profile. The destructor
 * removes the title and badge layers it put on the board root.
 */
#include "Game/Hud/HUDLevelSelect.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/ImageContainer.h"
#include "Core/Sound/SoundTags.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDLevelPlate.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDTabStrip.h"
#include "Game/Hud/LayerFonts.h"
#include "Game/Level/NQMap.h"

#include <algorithm>
#include <string>

namespace
{
constexpr float kTitleWrap = 1024.0f;
constexpr float kSelectBadgeWrap = 80.0f;
// The hardcore badge sits up and right of the hardcore buttons.
constexpr float kBadgeDx = 50.0f;
constexpr float kBadgeDy = -20.0f;
constexpr float kSelectBehind = -1.0f;
constexpr const wchar_t* kLocked = L"locked_d";
constexpr const wchar_t* kUnlocked = L"unlocked_d";
constexpr const wchar_t* kUpgrade = L"upgrade";
constexpr const wchar_t* kSkulls = L"skulls";
constexpr const wchar_t* kSelectNewBadge = L"plate/new";

// Null when there is no board, in which case the title and badge are built but never attached.
layer::Layer* BoardRoot()
{
    GameWindow* board = Game::GetBoard();
    return board ? board->GetRootLayer() : nullptr;
}

// Detached before deletion so the board root keeps no pointer to the freed layer.
template <class L>
void DetachAndDelete(L*& child)
{
    DetachLayerFromParent(child);
    delete child;
    child = nullptr;
}
} // namespace

HUDLevelSelect::HUDLevelSelect()
{
    LoadLayout(kLayout);
    k2::SoundTags::Instance()->PlayMusic(HUDMainMenu::kMusic);
    if (GameWindow* board = Game::GetBoard())
        SetFont(board->GetFont(GameWindow::kFontNormal));
    NQMap* map = Game::GetMap();
    if (map)
        map->mCurrentMenu = kMenuName;
    NQProgress* progress = map ? map->mProgress : nullptr;
    const int mode = map ? map->mMode : 0;
    const int episode = map ? map->mEpisode : 0;
    const bool hardcore = mode == kHardcoreMode;

    // The string key is the prefix with the episode number appended, for example "episode2" or
    // "episodeHardcore2".
    const std::wstring key = (hardcore ? L"episodeHardcore" : L"episode") + std::to_wstring(episode);
    mTitle = MakeCentredText(hardcore ? GameWindow::kFontNormal : GameWindow::kFontLarge,
                             LocalStrings::Instance()->Get(key), kTitleWrap);
    // Centred on the layout's text slot; without the slot the title keeps its default position.
    if (const base::ImageInfo* slot = FindContainerImage(mLayoutContainer, L"text/episode"))
        mTitle->SetPosition(float(slot->x) + float(slot->w) / 2.0f, float(slot->y) + float(slot->h) / 2.0f, 0.0f);

    // A button the layout lacks is skipped, with one line each.
    auto button = [this](const wchar_t* name) {
        NQButtonFrame* found = FindButton(name);
        if (!found)
            HV_LOG(L"level select layout lacks the button %s\n") % std::wstring(name);
        return found;
    };
    NQButtonFrame* locked = button(kLocked);
    NQButtonFrame* unlocked = button(kUnlocked);
    if (!hardcore)
    {
        // The hardcore buttons are shown only for an episode that has hardcore levels.
        const int hardcoreLevels = map ? map->GetHardcoreLevelCount(episode) : 0;
        if (hardcoreLevels > 0)
        {
            const bool starred = map->IsEpisodeFullyStarred(episode);
            for (NQButtonFrame* frame : {locked, unlocked})
            {
                if (!frame)
                    continue;
                // Exactly one of the pair shows: the unlocked button when every level is starred,
                // the locked one otherwise. Both move to the same spot.
                frame->mShown = (frame == unlocked) == starred ? 1 : 0;
                frame->mRect[0] = kHardcoreButtonX;
                frame->mRect[1] = kHardcoreButtonY;
            }
            const base::ImageInfo* badge = FindContainerImage(mLayoutContainer, kSelectNewBadge);
            if (!badge)
                HV_LOG(L"level select layout lacks %s\n") % std::wstring(kSelectNewBadge);
            // The badge shows while fewer hardcore levels have been visited than the episode
            // holds.
            if (badge && progress && progress->GetEpisodeVisited(episode, kHardcoreMode) < hardcoreLevels)
            {
                const float bx = kHardcoreButtonX + kBadgeDx;
                const float by = kHardcoreButtonY + kBadgeDy;
                mBadge = new layer::ImageLayer(LoadContainerImage(mLayoutContainer, kSelectNewBadge), true);
                mBadge->SetPosition(bx, by, kSelectBehind);
                mBadgeText = MakeCentredText(GameWindow::kFontNormal,
                                             LocalStrings::Instance()->Get(L"episodeSelectNew"), kSelectBadgeWrap);
                // Unlike on a plate, the text is not a child of the badge, so it is placed at the
                // badge's centre in board coordinates.
                mBadgeText->SetPosition(bx + float(badge->w / 2), by + float(badge->h / 2), 0.0f);
                if (layer::Layer* root = BoardRoot())
                {
                    root->AddChild(mBadge);
                    root->AddChild(mBadgeText);
                }
            }
        }
        else
        {
            for (NQButtonFrame* frame : {locked, unlocked})
            {
                if (frame)
                    frame->mShown = 0;
            }
        }
        SetImageVisible(kSkulls, false);
    }
    else
    {
        // In hardcore the two entry buttons and the upgrade button are all hidden.
        for (NQButtonFrame* frame : {locked, unlocked, button(kUpgrade)})
        {
            if (frame)
                frame->mShown = 0;
        }
    }

    SetText(L"gems", std::to_wstring(progress ? progress->GetGems() : 0));

    std::vector<std::wstring> names;
    // Hardcore gets an empty tab strip, so no tab can be hit.
    if (!hardcore)
        names = {L"level_tab_0", L"level_tab_1", L"level_tab_2"};
    mTabs = new HUDTabStrip(mLayoutContainer, names, std::vector<bool>(names.size(), true));
    mTabs->Select(unsigned(mode));

    if (layer::Layer* root = BoardRoot())
        root->AddChild(mTitle);

    // Must run before the visited count is stored below, because each plate compares its level
    // with the old count to decide on its badge.
    RebuildPlates();
    if (progress && map)
        progress->SetEpisodeVisited(episode, mode,
                                    hardcore ? map->GetHardcoreLevelCount(episode) : map->GetLevelCount(episode));
}

HUDLevelSelect::~HUDLevelSelect()
{
    DetachAndDelete(mTitle);
    DetachAndDelete(mBadge);
    DetachAndDelete(mBadgeText);
    delete mTabs;
    mTabs = nullptr;
    base::DeleteAll(mPlates);
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
}

void HUDLevelSelect::RebuildPlates()
{
    base::DeleteAll(mPlates);
    const NQMap* map = Game::GetMap();
    if (!map)
        return;
    // The plates follow the map's current episode and mode.
    const int episode = map->mEpisode;
    // -1 for an episode the setup lacks: no plates.
    const int count =
        map->mMode == kHardcoreMode ? map->GetHardcoreLevelCount(episode) : map->GetLevelCount(episode);
    // The player's records are read in one pass, not once per plate: the
    // rebuild grows with the levels, not with their square.
    std::vector<HUDLevelPlate::Progress> read(size_t(std::max(count, 0)));
    if (map->mProgress)
    {
        const std::vector<tinyxml2::XMLElement*> records =
            map->mProgress->FindOrCreateLevels(episode, map->mMode, count);
        // next is the first level without stars: stars 3, 2, 0, 1 give next = 2. When all five of
        // five levels are starred, next becomes 4.
        int next = -1;
        for (size_t level = 0; level < records.size(); ++level)
        {
            read[level].stars = NQProgress::StarsOf(records[level]);
            if (next < 0 && read[level].stars == 0)
                next = int(level);
        }
        // Every level starred: the last one is the next.
        if (next < 0)
            next = count - 1;
        // Every plate gets the same next level and compares its own index with it.
        for (HUDLevelPlate::Progress& plate : read)
            plate.nextLevel = next;
    }
    mPlates.reserve(read.size());
    // A count of -1 or 0 builds no plates.
    for (int level = 0; level < count; ++level)
        mPlates.push_back(new HUDLevelPlate(episode, level, read[size_t(level)], mLayoutContainer));
}

int HUDLevelSelect::HitTest(int x, int y)
{
    // Returns the first plate in level order whose rectangle strictly contains the point.
    for (const HUDLevelPlate* plate : mPlates)
    {
        if (plate->Contains(x, y))
            return plate->mLevel;
    }
    return -1;
}

void HUDLevelSelect::OnMouseDown(int x, int y)
{
    const int tab = mTabs->HitTest(x, y);
    NQMap* map = Game::GetMap();
    // Mode changes come only from a tab hit and never while in hardcore.
    if (tab < 0 || !map || map->mMode == kHardcoreMode)
        return;
    // The tab index becomes the mode and is also saved on the profile.
    map->mMode = tab;
    if (map->mProgress)
        map->mProgress->SetMode(tab);
    k2::SoundTags::Instance()->Play(sounds::kClick);
    RebuildPlates();
}

void HUDLevelSelect::OnMouseMove(int x, int y)
{
    HUDWindow::OnMouseMove(x, y);
    for (HUDLevelPlate* plate : mPlates)
        plate->mHovered = plate->mOpen && plate->Contains(x, y) ? 1 : 0;
    mTabs->OnMouseMove(x, y);
}

void HUDLevelSelect::Update(float dt)
{
    HUDWindow::Update(dt);
    for (HUDLevelPlate* plate : mPlates)
        plate->Update(dt);
    mTabs->Update(dt);
    NQMap* map = Game::GetMap();
    if (!map || map->mMode != kHardcoreMode || !map->mProgress || !map->mHud)
        return;
    // Hardcore is explained once per profile.
    if (map->mProgress->GetEventFlag(kHardcoreExplainedFlag))
        return;
    // The flag is raised before the message opens, so the next Update cannot show it again.
    map->mProgress->SetEventFlag(kHardcoreExplainedFlag);
    LocalStrings* strings = LocalStrings::Instance();
    map->mHud->ShowModalMessage(strings->Get(L"HardcoreTitle"), strings->Get(L"HardcoreDescMessage"),
                                map->mScreenState);
}

void HUDLevelSelect::Draw(render::Graphics* graphics)
{
    // Without graphics nothing is drawn, not even the base window.
    if (!graphics)
        return;
    HUDWindow::Draw(graphics);
    for (HUDLevelPlate* plate : mPlates)
        plate->mRoot->Render(graphics);
    mTabs->Draw(graphics);
}

int HUDLevelSelect::PartAt(int x, int y)
{
    // Level 4 answers 1004. Only a point outside every plate falls through to the base window's
    // parts.
    if (const int level = HitTest(x, y); level >= 0)
        return kPlatePartBase + level;
    return HUDWindow::PartAt(x, y);
}
