/*
 * Builds the level panel from a layered image container and keeps a stack of windows over it. The
 * panel's spell sockets are frame rectangles in listing order, and the spell buttons take them in
 * the order they are added. Show methods set the map's screen state and queue a window in
 * mPendingWindows. Update first advances the stack, runs OnClose for windows that died and deletes
 * them, and only then adopts the queue. Presses, keys and clicks go to the top window alone when
 * one is open, and to the panel and its buttons otherwise. The counters and level progression read
 * the running map from Game::GetMap on each call.
 */
#include "Game/Hud/HUD.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/Format.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Base/LogMessage.h"
#include "Core/Base/Paths.h"
#include "Core/File/DataFile.h"
#include "Core/File/FileManager.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Game/Colours.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Data/NQSpriteAnimation.h"
#include "Game/Data/NQUnlockTable.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDBuyGemScreen.h"
#include "Game/Hud/HUDConfirmProfileDeletionDialog.h"
#include "Game/Hud/HUDConfirmProfileResetDialog.h"
#include "Game/Hud/HUDConfirmTutorialCancelDialog.h"
#include "Game/Hud/HUDEpisodeSelectIOS.h"
#include "Game/Hud/HUDLevelSelect.h"
#include "Game/Hud/HUDMainMenu.h"
#include "Game/Hud/HUDModalDialog.h"
#include "Game/Hud/HUDModalInput.h"
#include "Game/Hud/HUDModalMessage.h"
#include "Game/Hud/HUDProfiles.h"
#include "Game/Hud/HUDShopWindow.h"
#include "Game/Hud/HUDSpellButton.h"
#include "Game/Hud/HUDUnlockMessage.h"
#include "Game/Hud/NQSplashScreens.h"
#include "Game/Hud/NQVideoIntro.h"
#include "Game/Level/FindUiPicture.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/NQWaveManager.h"
#include "Game/Units/DrawCentred.h"
#include "Psd/PsdTypes.h"

#include <algorithm>

namespace
{
constexpr int kBlendNormal = 1;
constexpr const wchar_t* kEmptySocketFrame = L"ui/spell_socket";

// Show operations write into the running level; none while it is being built.
void SetScreenState(NQScreenState state)
{
    // With no running map the state is dropped, so a Show called while the level is being built
    // only pushes its window.
    if (NQMap* map = Game::GetMap())
        map->mScreenState = state;
}

// The counter's number as the formatter writes it with no format text.
template <class T>
std::wstring FormatNumber(T value)
{
    base::Format format;
    format % value;
    return format.GetText();
}
} // namespace

HUD::HUD()
{
    file::ImageContainer* container = file::FileManager::Instance()->OpenImageContainer(kLayout);
    mSpellCursor = new NQSpriteAnimation(kSpellCursorSet, L"");
    mEmptySocket = FindUiPicture(kEmptySocketFrame);
    if (Game* game = Game::Get(); game && game->GetRootBoard())
        SetFont(game->GetRootBoard()->GetFont(GameWindow::kFontNormal));
    // The cursor, the socket picture and the font are set before this check, so a HUD whose layout
    // fails to open still has them but no panel parts or spell slots. AddSpellButton then logs and
    // adds nothing, because mSpellSlots stays empty.
    if (!container)
    {
        HV_LOG(L"HUD layout %s cannot be opened\n") % file::PlayerFileName(kLayout);
        return;
    }
    LoadPanel(container);
    // The container is needed only while loading; on the failure path there is none to delete.
    delete container;
}

HUD* HUD::Of(const NQMap* map)
{
    // The cast gives null when the map's face is some other LevelHud, so callers must check the
    // result even with a map.
    return map ? dynamic_cast<HUD*>(map->mHud) : nullptr;
}

void HUD::LoadPanel(file::ImageContainer* container)
{
    // Listing order throughout: the panel's pictures are not sorted.
    LoadImageFrames(container);
    LoadButtonFrames(container);
    std::vector<std::wstring> names;
    // Each layer listed under "spell/" becomes one socket frame. The listing's order is the slot
    // order, and AddSpellButton hands frames out in that order.
    container->ListLayers(L"spell/", false, names, false);
    for (const std::wstring& name : names)
    {
        const base::ImageInfo* info = container->FindLayer(name);
        // A name that FindLayer cannot resolve is skipped, so the slot count can be lower than the
        // listing's length.
        if (!info)
            continue;
        auto* slot = new NQFrameEntry;
        slot->mRect[0] = info->x;
        slot->mRect[1] = info->y;
        slot->mRect[2] = info->w;
        slot->mRect[3] = info->h;
        slot->mLayerIndex = info->index;
        slot->mName = base::GetBaseName(info->name);
        mSpellSlots.push_back(slot);
    }
    LoadTextSlots(container, true);
}

HUD::~HUD()
{
    delete mSpellCursor;
    mSpellCursor = nullptr;
    base::DeleteAll(mSpellButtons);
    base::DeleteAll(mSpellSlots);
    // Windows are deleted without OnClose here, including any that are still alive.
    base::DeleteAll(mWindows);
    // Pushed but never adopted: still the HUD's to delete.
    base::DeleteAll(mPendingWindows);
}

void HUD::Draw(render::Graphics* graphics)
{
    // Returns before the blend and colour reset below, which need a graphics object.
    if (!graphics)
        return;
    const NQMap* map = Game::GetMap();
    // The panel belongs to the battlefield: a screen without it shows no stale counters.
    const bool battlefield = map && map->ShowsBattlefield();
    // Draw order sets the layering: sockets, then the armed-spell cursor, then the buttons, then
    // the panel's own pictures over them. Stack windows are not drawn here; DrawWindows draws them
    // layer by layer.
    if (battlefield)
    {
        Game* game = Game::Get();
        GameWindow* board = game ? game->GetRootBoard() : nullptr;
        DrawEmptySockets(graphics);
        // The cursor sits at the root board's last pointer position and shows only while the map
        // has an armed spell.
        if (map && map->mArmedSpell && mSpellCursor && board)
            mSpellCursor->Draw(graphics, float(board->GetPointerX()), float(board->GetPointerY()), 0.0f);
        for (HUDSpellButton* button : mSpellButtons)
            button->Draw(graphics);
        HUDWindow::Draw(graphics);
    }
    // A battlefield fills the screen: no menu's side pictures beside it.
    Game* game = Game::Get();
    // Side pictures depend only on the map and are drawn whether or not the battlefield is shown.
    if (game && map && map->ShowsSidePictures())
        game->DrawSideImages(graphics);
    // Reset on every path with graphics, so later drawing does not inherit a blend mode or tint
    // set by the panel.
    graphics->SetBlendMode(kBlendNormal);
    graphics->SetColor(colours::kWhite);
}

void HUD::DrawEmptySockets(render::Graphics* graphics) const
{
    if (!mEmptySocket)
        return; // nothing to show: the panel's holes show the map
    // Buttons take the slots in order: the empty ones are the last.
    for (size_t n = mSpellButtons.size(); n < mSpellSlots.size(); ++n)
    {
        const float* r = mSpellSlots[n]->mRect;
        DrawCentred(graphics, mEmptySocket, r[0] + r[2] * 0.5f, r[1] + r[3] * 0.5f);
    }
}

void HUD::Update(float dt)
{
    HUDWindow::Update(dt);
    if (mSpellCursor)
        mSpellCursor->Advance(dt);
    for (HUDSpellButton* button : mSpellButtons)
        button->Update(dt);

    // By index over a snapshot: a window's Update or OnClose may push
    // windows, and the stack must not be walked by iterator across that.
    // A window closed meanwhile (CloseTopWindow inside a call) is skipped.
    const std::vector<HUDWindow*> stack = mWindows;
    for (size_t i = 0; i < stack.size(); ++i)
    {
        if (IsOnStack(stack[i]))
            stack[i]->Update(dt);
    }
    for (size_t i = 0; i < stack.size(); ++i)
    {
        if (IsOnStack(stack[i]) && !stack[i]->mAlive)
            stack[i]->OnClose();
    }
    // The index is not advanced after an erase, because the next window slides into place. For [A
    // alive, B dead, C dead], i stays 1 and both B and C go, leaving [A]. Each dead window was
    // given OnClose above before it is deleted here.
    for (size_t i = 0; i < mWindows.size();)
    {
        HUDWindow* window = mWindows[i];
        if (window->mAlive)
        {
            ++i;
            continue;
        }
        mWindows.erase(mWindows.begin() + std::ptrdiff_t(i));
        delete window;
    }
    // Windows queued this frame are neither updated nor watched until the next frame, since
    // adoption comes after this point.
    WatchWindowsChoices();
    if (mPendingWindows.empty())
        return;
    // Drawn from this frame on, over the rest: the screen's new top. Dated
    // here too for a level run without a root board, where nothing notes
    // the screen's top; under a board the top's later date holds.
    for (HUDWindow* window : mPendingWindows)
        window->mArrival.MarkShown();
    // Appended in push order, so the last window pushed becomes the top.
    mWindows.insert(mWindows.end(), mPendingWindows.begin(), mPendingWindows.end());
    mPendingWindows.clear();
}

void HUD::WatchWindowsChoices()
{
    WatchChoices();
    for (HUDWindow* window : mWindows)
        window->WatchChoices();
}

void HUD::OnMouseMove(int x, int y)
{
    // Moves reach the panel, the top window and every spell button. Presses and releases below
    // reach only the top window, and do nothing here when none is open.
    HUDWindow::OnMouseMove(x, y);
    if (HUDWindow* top = GetTopWindow())
        top->OnMouseMove(x, y);
    for (HUDSpellButton* button : mSpellButtons)
        button->OnMouseMove(x, y);
}

void HUD::OnMouseUp(int x, int y)
{
    if (HUDWindow* top = GetTopWindow())
        top->OnMouseUp(x, y);
}

void HUD::OnMouseDown(int x, int y)
{
    if (HUDWindow* top = GetTopWindow())
        top->OnMouseDown(x, y);
}

void HUD::OnMouseWheel(int delta)
{
    // Every window on the stack gets the wheel, bottom to top, not only the top one. A window
    // closed by an earlier one's handler is skipped.
    const std::vector<HUDWindow*> stack = mWindows;
    for (HUDWindow* window : stack)
    {
        if (IsOnStack(window))
            window->OnMouseWheel(delta);
    }
}

// A key answers the window on top alone, as a press does: never the ones it covers.
void HUD::OnChar(int character)
{
    if (HUDWindow* top = GetTopWindow())
        top->OnChar(character);
}

void HUD::OnKeyDown(int key)
{
    if (HUDWindow* top = GetTopWindow())
        top->OnKeyDown(key);
}

int HUD::HitTest(int x, int y)
{
    // While any window is open, the panel and the spell buttons are never hit, even outside the
    // windows. Windows are tried from the top down, and -1 means none answered.
    if (!mWindows.empty())
    {
        for (size_t i = mWindows.size(); i > 0; --i)
        {
            const int hit = mWindows[i - 1]->HitTest(x, y);
            if (hit != -1)
                return hit;
        }
        return -1;
    }
    if (const int hit = HUDWindow::HitTest(x, y); hit != -1)
        return hit;
    // Each button is asked AcceptsClick before Contains, so a usable button returns its index and
    // one inside its bounds but not usable returns kSpellNotReady.
    for (HUDSpellButton* button : mSpellButtons)
    {
        if (button->AcceptsClick(x, y))
            return button->mIndex;
        if (button->Contains(x, y))
            return kSpellNotReady;
    }
    return -1;
}

std::wstring HUD::Click(int x, int y)
{
    // The window's answer by value: the name input deletes itself inside its Click.
    if (HUDWindow* top = GetTopWindow())
        return top->Click(x, y);
    for (HUDSpellButton* button : mSpellButtons)
    {
        if (button->AcceptsClick(x, y))
            return button->mName;
    }
    return HUDWindow::Click(x, y);
}

bool HUD::Covers(int x, int y) const
{
    // Any window on the stack counts, not just the top, and so does the whole panel including its
    // empty sockets.
    for (const HUDWindow* window : mWindows)
        if (window->ShowsAt(x, y))
            return true;
    if (ShowsAt(x, y))
        return true;
    for (HUDSpellButton* button : mSpellButtons)
        if (button->Contains(x, y))
            return true;
    // The sockets, empty or not, are holes of the spell bar.
    for (const NQFrameEntry* slot : mSpellSlots)
    {
        const float* r = slot->mRect;
        if (float(x) >= r[0] && float(x) <= r[0] + r[2] && float(y) >= r[1] && float(y) <= r[1] + r[3])
            return true;
    }
    return false;
}

PressReceiver HUD::ReceiverAt(int x, int y)
{
    // Windows are asked from the top down; the first one whose receiver Takes the press wins, even
    // over the panel beneath it.
    for (size_t i = mWindows.size(); i > 0; --i)
    {
        if (const PressReceiver window = mWindows[i - 1]->ReceiverAt(x, y); window.Takes())
            return window;
    }
    const PressReceiver panel = PanelReceiverAt(x, y);
    // A receiver that does not take the press is returned as it is. One that does is returned as
    // its Settling form unless IsSettled accepts it.
    if (!panel.Takes())
        return panel;
    return IsSettled(panel) ? panel : panel.Settling();
}

PressReceiver HUD::PanelReceiverAt(int x, int y)
{
    // The panel is drawn only with the battlefield.
    const NQMap* map = Game::GetMap();
    if (!map || !map->ShowsBattlefield())
        return {};
    // Button parts win first, then spell buttons, then sockets. A bare picture part is returned
    // only if none of these lies at the point, and the socket at index 2 answers as part 1002.
    const int part = HUDWindow::PartAt(x, y);
    if (part >= 0)
        return PressReceiver{this, part};
    for (HUDSpellButton* button : mSpellButtons)
        if (button->Contains(x, y))
            return PressReceiver{button, 0};
    for (size_t i = 0; i < mSpellSlots.size(); ++i)
    {
        const float* r = mSpellSlots[i]->mRect;
        if (float(x) >= r[0] && float(x) <= r[0] + r[2] && float(y) >= r[1] && float(y) <= r[1] + r[3])
            return PressReceiver{this, kSocketPartBase + long(i)};
    }
    if (part == kPicturePart)
        return PressReceiver{this, kPicturePart};
    return {};
}

std::wstring HUD::ShownChoices() const
{
    std::wstring choices = ShownButtonNames();
    const NQMap* map = Game::GetMap();
    if (map && map->mArmedSpell)
        choices += L"armed " + std::to_wstring(SpellSlotOf(*map->mArmedSpell));
    return choices;
}

void HUD::AddSpellButton(int32_t slot)
{
    const NQMap* map = Game::GetMap();
    const NQSpellEntry* entry = map && map->mSpellTable ? map->mSpellTable->FindBySlot(slot) : nullptr;
    // A slot with no table entry, or one whose spell is locked, is dropped silently; only a full
    // panel is logged.
    if (!entry)
        return;
    if (!map->mUnlockTable || !map->mUnlockTable->IsUnlocked(entry->protoId))
        return;
    const size_t n = mSpellButtons.size();
    if (n >= mSpellSlots.size())
    {
        HV_LOG(L"spell slot %d has no free spell frame in the HUD layout\n") % slot;
        return;
    }
    const NQFrameEntry* frame = mSpellSlots[n];
    auto* button = new HUDSpellButton(slot);
    // The button is centred in its frame, so a frame at x 100 with width 64 gives a centre x of
    // 132. mIndex is the frame's position, which HitTest returns.
    button->mCenterX = frame->mRect[0] + frame->mRect[2] * 0.5f;
    button->mCenterY = frame->mRect[1] + frame->mRect[3] * 0.5f;
    button->mIndex = int(n);
    button->mName = frame->mName;
    mSpellButtons.push_back(button);
}

void HUD::RemoveSpellButtons()
{
    base::DeleteAll(mSpellButtons);
}

void HUD::RechargeSpells(float gameDt)
{
    for (HUDSpellButton* button : mSpellButtons)
        button->Recharge(gameDt);
}

void HUD::FinishSpellCooldowns()
{
    for (HUDSpellButton* button : mSpellButtons)
        button->FinishCooldown();
}

HUDSpellButton* HUD::SpellButtonAt(int index) const
{
    // Out-of-range indices, including negative ones, give null instead of touching the vector.
    if (index < 0 || index >= int(mSpellButtons.size()))
        return nullptr;
    return mSpellButtons[size_t(index)];
}

int32_t HUD::SpellSlotOf(const HUDSpellButton& button) const
{
    return button.mSpellSlot;
}

void HUD::GetSpellButtonCentre(const HUDSpellButton& button, float& x, float& y) const
{
    x = button.mCenterX;
    y = button.mCenterY;
}

void HUD::StartSpellCooldown(HUDSpellButton& button)
{
    button.StartCooldown();
}

void HUD::PushWindow(HUDWindow* window)
{
    if (!window)
        return;
    // Checks the live stack and not the queue, so every push made in a frame where no window is
    // adopted yet sets the fade-in.
    if (mWindows.empty())
        mBackdropState = kBackdropFadingIn;
    mPendingWindows.push_back(window);
    // The screen has loaded its pictures: the decoder's kept blocks go back.
    psdr_release_cache();
}

void HUD::CloseTopWindow()
{
    if (mWindows.empty())
        return;
    HUDWindow* top = mWindows.back();
    // Popped and deleted at once, without OnClose. Update, the wheel and DrawWindows walk
    // snapshots and check IsOnStack, so a call from inside them skips the deleted window.
    mWindows.pop_back();
    delete top;
}

void HUD::CloseAllWindows()
{
    // Runs at most the starting count of times and stops early once the stack is empty.
    for (size_t open = mWindows.size(); open > 0 && HasWindows(); --open)
        CloseTopWindow();
}

void HUD::RefreshTopWindow()
{
    if (HUDWindow* top = GetTopWindow())
        top->Refresh();
}

void HUD::DrawWindows(render::Graphics* graphics, int layer)
{
    // Bottom to top over a snapshot, so a window closed during another's Draw is skipped and never
    // drawn.
    const std::vector<HUDWindow*> stack = mWindows;
    for (HUDWindow* window : stack)
    {
        if (window->mLayer == layer && IsOnStack(window))
            window->Draw(graphics);
    }
}

void HUD::ResetSpellCooldowns()
{
    for (HUDSpellButton* button : mSpellButtons)
    {
        // Clears the timer and the pressed flag directly, rather than going through each button's
        // FinishCooldown as FinishSpellCooldowns does.
        button->mTimer = 0.0f;
        button->mPressed = 0;
    }
}

void HUD::NextLevel()
{
    NQMap* map = Game::GetMap();
    if (!map)
        return;
    // The level is advanced before the bound is checked, and it stays advanced when the episode
    // select is shown. With 3 hardcore levels, a finished level 2 becomes 3, which is not below 3,
    // so the episode select opens.
    ++map->mLevel;
    if (map->mMode == gamemode::kHardcore)
    {
        if (map->mLevel < map->GetHardcoreLevelCount(map->mEpisode))
        {
            map->EnterLevel(LevelEntry::kChosen);
            return;
        }
        // Past the last hardcore level: the episodes, in the player's own difficulty.
        ShowEpisodeSelect();
        return;
    }
    if (map->mLevel >= map->GetLevelCount(map->mEpisode))
    {
        ShowEpisodeSelect();
        return;
    }
    map->EnterLevel(LevelEntry::kChosen);
}

void HUD::UpdateGoldText()
{
    const NQMap* map = Game::GetMap();
    // The shown gold, not a running total; 0 when there is no map or no economy.
    const int32_t gold = map && map->mEconomy ? map->mEconomy->mShownGold : 0;
    SetText(L"text/coins", FormatNumber(gold));
}

void HUD::UpdateGemsText()
{
    const NQMap* map = Game::GetMap();
    const int32_t gems = map && map->mEconomy ? map->mEconomy->mGems : 0;
    SetText(L"text/crystals", FormatNumber(gems));
}

void HUD::UpdateLivesText()
{
    const NQMap* map = Game::GetMap();
    if (!map)
        return;
    // The last leak may take the lives below 0 before the defeat sets them to 0.
    SetText(L"text/mana", FormatNumber(std::max(map->mLives, 0.0f)) + L"/" + FormatNumber(map->mMaxLives));
}

void HUD::UpdateWavesText()
{
    const NQMap* map = Game::GetMap();
    if (!map || !map->mWaveManager)
        return;
    const int32_t count = map->mWaveManager->GetWaveCount();
    // The next wave's index plus one, capped at the count. With 10 waves and mNextWave 0 the text
    // is 1/10; with mNextWave 10 it stays 10/10.
    const float current = float(std::min(map->mWaveManager->mNextWave + 1, count));
    SetText(L"text/waves", LocalStrings::Instance()->Get(L"game_wave") + L" " + FormatNumber(current) + L"/" +
                               FormatNumber(count));
}

void HUD::ShowSplashScreens()
{
    // The logos have been showing since the start-up's first frame.
    std::unique_ptr<NQSplashScreens> shown = Game::Get() ? Game::Get()->TakeStartupSplash() : nullptr;
    const bool seen = shown != nullptr;
    // A kept window is released from the unique_ptr, and the stack takes ownership of it through
    // PushWindow.
    auto* window = seen ? shown.release() : new NQSplashScreens;
    // Shown since the start's first frame: the player has seen the logos.
    if (seen)
        window->MarkSettled();
    SetScreenState(screen::kSplashScreens);
    PushWindow(window);
}

void HUD::ShowVideoIntro()
{
    auto* window = new NQVideoIntro;
    SetScreenState(screen::kIntroVideo);
    PushWindow(window);
}

void HUD::ShowMainMenu()
{
    // The menus lie outside every episode's hardcore levels.
    if (NQMap* map = Game::GetMap())
        map->ReturnToOwnMode();
    auto* window = new HUDMainMenu;
    SetScreenState(screen::kMainMenu);
    PushWindow(window);
}

void HUD::ShowProfiles()
{
    auto* window = new HUDProfiles;
    SetScreenState(screen::kProfiles);
    if (NQMap* map = Game::GetMap())
        map->mCurrentMenu.clear();
    PushWindow(window);
}

void HUD::ShowModalInput()
{
    // The caller has set the state (new profile or rename).
    PushWindow(new HUDModalInput);
}

void HUD::ShowEpisodeSelect()
{
    if (NQMap* map = Game::GetMap())
        map->ReturnToOwnMode();
    auto* window = new HUDEpisodeSelectIOS;
    SetScreenState(screen::kEpisodeSelect);
    PushWindow(window);
}

void HUD::ShowLevelSelect()
{
    auto* window = new HUDLevelSelect;
    SetScreenState(screen::kLevelSelect);
    PushWindow(window);
}

void HUD::ShowShop(bool fromLevel)
{
    SetScreenState(screen::kShop);
    PushWindow(new HUDShopWindow(fromLevel));
}

void HUD::ShowGemShop(const std::wstring& returnTo)
{
    SetScreenState(screen::kGemShop);
    // The return target is a static shared by every map and is written before the screen is
    // queued.
    NQMap::sGemShopReturnTarget = returnTo;
    PushWindow(new HUDBuyGemScreen);
}

void HUD::ShowUnlockMessage(const std::vector<int32_t>& ids)
{
    PushWindow(new HUDUnlockMessage(ids));
    SetScreenState(screen::kUnlockMessage);
    // The map's speed is set to zero here and is not restored by this method.
    if (NQMap* map = Game::GetMap())
        map->mSpeed = 0.0f;
}

void HUD::ShowModalMessage(const std::wstring& caption, const std::wstring& message, int32_t returnState)
{
    PushWindow(new HUDModalMessage(caption, message, returnState));
    SetScreenState(screen::kModalMessage);
    if (NQMap* map = Game::GetMap())
        map->mPendingDialog = returnState;
}

void HUD::ShowModalDialog(const std::wstring& caption, const std::wstring& message, int32_t dialogId)
{
    PushWindow(new HUDModalDialog(caption, message));
    SetScreenState(screen::kModalMessage);
    if (NQMap* map = Game::GetMap())
        map->mPendingDialog = dialogId;
}

void HUD::ConfirmProfileDeletion()
{
    // Outside the stack: the overlay takes every pointer event while it exists.
    Game* game = Game::Get();
    // Without a game or a root board nothing is shown or logged. The dialog is created only after
    // this check, so nothing is allocated for nothing.
    if (!game || !game->GetRootBoard())
        return;
    // SetOverlay deletes any confirmation already in the slot, so a second question replaces the
    // first.
    game->GetRootBoard()->SetConfirmOverlay(new HUDConfirmProfileDeletionDialog);
}

void HUD::ConfirmProfileReset()
{
    Game* game = Game::Get();
    if (!game || !game->GetRootBoard())
        return;
    game->GetRootBoard()->SetConfirmOverlay(new HUDConfirmProfileResetDialog);
}

void HUD::ConfirmTutorialCancel(NQTutorial& tutorial)
{
    // Outside the stack, like the profile questions; the screen state stays.
    Game* game = Game::Get();
    if (!game || !game->GetRootBoard())
        return;
    game->GetRootBoard()->SetConfirmOverlay(new HUDConfirmTutorialCancelDialog(tutorial));
}
