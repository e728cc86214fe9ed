// Starting and restarting a level.
#include "Core/Base/DeleteAll.h"
#include "Core/Base/FileFunctions.h"
#include "Core/Base/Format.h"
#include "Core/Base/Log.h"
#include "Core/Base/LogMessage.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Sound/SoundTags.h"
#include "Framework/GameApplication.h"
#include "Framework/StartRoom.h"
#include "Game/Data/GameModes.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Level/CheckedLevel.h"
#include "Game/Level/LevelFileCheck.h"
#include "Game/Data/BalanceSheetCheck.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Units/NQBulletManager.h"
#include "Game/Level/NQContextMenu.h"
#include "Game/Level/NQDecorationSet.h"
#include "Game/Level/NQFloatingIcons.h"
#include "Game/Units/NQEnemy.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NeededPictures.h"
#include "Game/MeteredLoad.h"
#include "Game/StartBudget.h"
#include "Game/Units/Modifiers/NQModifier.h"
#include "Game/Units/NQParticle.h"
#include "Game/Data/NQProgress.h"
#include "Game/Units/NQTower.h"
#include "Game/Units/NQTowerSpecial.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Level/NQWaveHintStrip.h"
#include "Game/Level/NQWaveManager.h"
#include "Psd/PsdTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml2.h>

namespace
{
constexpr float kHardcoreLives = 1.0f;
constexpr int32_t kBaseLives = 25;
// The episodes with music of their own; every other plays the first track.
constexpr int32_t kMusicTracks = 7;
// An intro whose first id is this shows nothing.
constexpr int32_t kNoIntro = -1;
// The tutorial's spot lesson: once it is done, the intro's end resumes its follow-up.
constexpr int kTutorialSpotStep = 5;
constexpr int kStepDone = 2;

// What the last level left on screen and the level file's reading does not
// clear: the popups, the build and upgrade effects, an open ring and the title.
void ClearLeftovers(NQMap& map)
{
    // A tower ring points at a tower about to go.
    delete map.mContextMenu;
    map.mContextMenu = nullptr;
    if (map.mFloatingIcons)
        map.mFloatingIcons->Clear();
    base::DeleteAll(map.mLooseEmitters);
    // The last level's title would name this one wrongly, under its intro.
    if (GameWindow* board = Game::GetBoard())
        board->SetBannerOverlay(nullptr);
}
} // namespace

std::wstring NQMap::MakeLevelPath() const
{
    const wchar_t* folder = mMode == gamemode::kHardcore ? L"nq/levels_hardcore/" : L"nq/levels_normal/";
    base::Format name(L"level_%02d_%02d.xml");
    name % int32_t(mEpisode + 1) % int32_t(mLevel + 1);
    return folder + name.GetText();
}

std::wstring NQMap::GetMusicPath(int32_t episode)
{
    const int32_t track = episode >= 0 && episode < kMusicTracks ? episode + 1 : 1;
    return L"nq/data/music/ingame" + std::to_wstring(track) + L".ogg";
}

bool NQMap::CanOpenLevel()
{
    return CanOpenLevel(MakeLevelPath());
}

bool NQMap::CanOpenLevel(const std::wstring& path)
{
    // The level's own files spend a budget of their own: a scenery of
    // pictures valid at their caps would hold the level select for minutes.
    StartBudget budget(&StartBudget::WallSeconds, StartBudget::kLevelStart);
    std::wstring why;
    // A level checked before and not opened keeps nothing.
    mCheckedLevel.reset();
    auto checked = std::make_unique<CheckedLevel>();
    checked->path = path;
    checked->setup = mEpisodeSetup;
    {
        framework::GameApplication* application = framework::GameApplication::Current();
        MeteredLoad metered(application ? application->mRender : nullptr, budget);
        // The start reads the sheets again: a damaged one would give waves
        // of nothing over an empty road, a cut one a ring without the towers
        // the unlocks name. Judged as at the game's start, and the level's
        // waves against the units the sheets have now.
        const tinyxml2::XMLElement* data = ReadSheets(checked->sheets, checked->setup);
        if (!mDamagedData.empty())
            why = L"the sheet " + file::PlayerFileName(mDamagedData) + L" is damaged";
        if (why.empty())
            why = ReadLevelFile(path, checked->text);
        if (why.empty())
            why = CheckLevelFile(checked->text, SheetRowIds(data->FirstChildElement("units")));
        // Its scenery drawn as nothing, the battle would play on a black field.
        mCheckedScenery.Release();
        const std::wstring folder = why.empty() ? SceneryFolder(checked->text) : L"";
        if (!folder.empty())
            checked->scenery.reset(file::FileManager::Instance()->OpenImageContainer(folder));
        if (const std::wstring picture =
                why.empty() ? FindUndrawnPicture(SceneryPictures(folder, checked->scenery.get()), &mCheckedScenery)
                            : L"";
            !picture.empty())
            why = L"its scenery " + picture + L" cannot be drawn";
    }
    // What the budget left unread is not damaged: the level took too long.
    if (budget.IsSpent())
    {
        mCheckedScenery.Release();
        why = L"its files cost more than a level may spend, the most " + file::PlayerFileName(budget.GetCostliest()) +
              L": " + budget.Describe();
    }
    if (why.empty())
    {
        mCheckedLevel = std::move(checked);
        return true;
    }
    HV_LOG(L"level %s cannot be opened: %s\n") % file::PlayerFileName(path) % why;
    return false;
}

bool NQMap::EnterLevel(LevelEntry entry)
{
    // The renderer cannot survive a refusal while the level's pictures and
    // draws are made: short of room, the game stops as memory refused first.
    if (framework::GameApplication* application = framework::GameApplication::Current())
        framework::RequireRoom(application->mMachine, framework::kLevelRoom, L"the level opens");
    // Checked before anything of the battle in play is touched: refused, it
    // stays whole behind the level select, stopped, as when the player leaves it.
    if (!CanOpenLevel(entry == LevelEntry::kAgain ? mLevelPath : MakeLevelPath()))
    {
        LeaveRefusedLevel();
        return false;
    }
    if (entry == LevelEntry::kAgain)
    {
        ResetLevel();
        return true;
    }
    // The screen the level was chosen on goes; the reset closes the rest.
    mHud->CloseTopWindow();
    StartLevel();
    return true;
}

void NQMap::LeaveRefusedLevel()
{
    // Chosen on the level select, the level select stays under the message.
    if (mScreenState != screen::kLevelSelect)
    {
        mSpeed = 0.0f;
        UpdateSpeedButtons();
        LevelTutorial::Get()->ClearHints();
        mHud->CloseAllWindows();
        mHud->ShowLevelSelect();
    }
    ShowLevelRefused();
}

void NQMap::ShowLevelRefused()
{
    mHud->ShowModalMessage(LocalText(L"level_refused_caption"), LocalText(L"level_refused_message"),
                           screen::kLevelSelect);
}

void NQMap::StartLevel()
{
    mLevelPath = MakeLevelPath();
    ResetLevel();
    mHud->ResetState();
    mDropChanceOverride = float(mProgress->GetTutorialParam(L"dropChanceOverride"));
    LevelTutorial::Get()->OnEvent(L"level_" + std::to_wstring(mEpisode + 1) + L"_" +
                                    std::to_wstring(mLevel + 1) + L"_start");
}

void NQMap::ResetLevel()
{
    // What the check of this level read: the battle is built from it, never
    // from the files again. Without one (a start no check let through) they are read here.
    std::unique_ptr<CheckedLevel> checked = std::move(mCheckedLevel);
    if (checked && checked->path != mLevelPath)
        checked.reset();
    mHud->ResetState();
    mViewOffsetX = 0.0f;
    mViewOffsetY = 0.0f;
    mZoom = 1.0f;
    if (Game* game = Game::Get())
    {
        game->ShowLoadingScreen();
        game->LoadMobShader();
    }

    mEconomy->Reset();
    mKillRewardFactor = 0.0f;
    mStartGoldFactor = 0.0f;
    mLivesBonus = 0;
    mUpgradeTable->ApplyGlobal(this);

    // Nothing the last level left on screen shows in this one's first frame.
    ClearLeftovers(*this);

    // Everything that points at a unit prototype goes before the sheets
    // are reread, which deletes the prototypes.
    base::DeleteAll(*mDrops);
    mSelectedEnemy = nullptr;
    if (mWaveHints)
        mWaveHints->Clear();
    base::DeleteAll(mWaveManager->mEnemies);
    // Beams read their enemies and towers point at beams.
    base::DeleteAll(mParticles);
    base::DeleteAll(mTowers);
    base::DeleteAll(mModifiers);
    mBullets->Clear();
    if (checked)
    {
        mEpisodeSetup = checked->setup;
        UseSheets(checked->sheets.FirstChildElement("data"));
    }
    else
        LoadSheets();

    mArmedSpell = nullptr;
    mScreenState = screen::kRestarting;
    mSpeed = 0.0f;
    mHud->ResetState();
    mHud->ResetSpellCooldowns();
    // Their tower and prototype did not survive the reset.
    mPendingBuild = {};
    mPendingUpgrade = {};

    mWaveManager->mClock = 0.0f;
    mWaveManager->Reset();
    mWaveManager->mNextWave = 0;

    mLives = mMode == gamemode::kHardcore ? kHardcoreLives : float(kBaseLives + mLivesBonus);
    mMaxLives = mLives;
    if (mDecorationSet)
        mDecorationSet->ShowSpotFrames();
    // Windows still pending stay pending.
    mHud->CloseAllWindows();

    if (checked)
        LoadLevelText(mLevelPath, checked->text, checked.get());
    else
        LoadLevelXml(mLevelPath);
    mSpeed = 1.0f;
    mScreenState = screen::kPlaying;
    UpdateSpeedButtons();
    k2::SoundTags::Instance()->PlayMusic(GetMusicPath(mEpisode));
    BuildRoutes();
    // A hint of the level left behind is over: its lesson starts again below.
    LevelTutorial::Get()->ClearHints();
    LevelTutorial::Get()->ResetUnfinishedSteps();

    ShowLevelIntro();

    mHud->UpdateWavesText();
    mHud->UpdateGemsText();
    mHud->UpdateGoldText();
    mHud->UpdateLivesText();
    // The level has loaded its pictures: the decoder's kept blocks go back.
    psdr_release_cache();
}

void NQMap::ShowLevelIntro()
{
    std::vector<int32_t> unlocked;
    mUnlockTable->GetNewUnlocks(unlocked);
    if (unlocked.empty())
    {
        mHud->ShowLevelName();
        return;
    }
    if (unlocked.front() == kNoIntro)
        return;
    // Each unlock is announced once per player: a replay goes on as after the message.
    std::vector<int32_t> fresh;
    for (int32_t id : unlocked)
        if (!mProgress || !mProgress->IsUnlockAnnounced(id))
            fresh.push_back(id);
    if (fresh.empty())
    {
        EndLevelIntro();
        return;
    }
    if (mProgress)
        mProgress->SetUnlocksAnnounced(fresh);
    mHud->ShowUnlockMessage(fresh);
}

void NQMap::EndLevelIntro()
{
    mHud->ShowLevelName();
    const bool spotStepDone = mProgress && mProgress->GetTutorialStepState(kTutorialSpotStep) == kStepDone;
    LevelTutorial::Get()->OnEvent(spotStepDone ? L"buildspot_bought" : L"unlock_window_close");
}
