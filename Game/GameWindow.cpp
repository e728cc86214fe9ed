#include "Game/GameWindow.h"

#include "Core/Input/InputListener.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/ParticleSystem.h"
#include "Core/Render/RenderState.h"
#include "Core/Resource/ResourceManager.h"
#include "Framework/Widget/FrameManager.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/PressSettle.h"
#include "Game/Hud/VessikDialog.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"

#include <cmath>
#include <utility>

namespace
{
// The board takes every pointer event on the screen.
constexpr float kHitOrigin = -10000.0f;
constexpr float kHitSize = 20000.0f;

// Developer keys: digits and lower-case letters are their own key codes.
constexpr int kKeyWaveDebug = '1';
constexpr int kKeySecondDebug = '3';
constexpr int kKeySpellCooldowns = '4';
constexpr int kKeyGems = 'c';
constexpr int kKeyLives = 'h';
constexpr int kKeyLose = 'l';
constexpr int kKeyGold = 'm';
constexpr int kKeyRestart = 'r';
constexpr int kKeyWin = 'w';
constexpr int kDeveloperGems = 100;
constexpr float kDeveloperLives = 100.0f;
constexpr int kDeveloperGold = 1000;
constexpr int kWaveDebugFlag = 0;
constexpr int kSecondDebugFlag = 2;

int Truncate(float value)
{
    return int(std::trunc(value));
}

// Where the screen lies on the display now: with the top, what a press meets.
framework::ScreenLayout LayoutNow()
{
    const Game* game = Game::Get();
    return game ? game->GetScreenLayout() : framework::ScreenLayout{};
}
} // namespace

const wchar_t* const GameWindow::kFontNames[kFontCount] = {
    L"nq/data/fonts/main_32_1", L"nq/data/fonts/main_32_2", L"nq/data/fonts/main_42_1",
    L"nq/data/fonts/main_42_2", L"nq/data/fonts/main_80",   L"nq/data/fonts/main_42_3",
};

GameWindow::GameWindow(LevelHudFactory makeHud, LevelTutorialFactory makeTutorial)
    : mMakeHud(std::move(makeHud)), mMakeTutorial(std::move(makeTutorial))
{
}

GameWindow::~GameWindow()
{
    // Overlays first: their destructors may still read the level.
    for (HUDWindow*& overlay : mOverlays)
    {
        delete overlay;
        overlay = nullptr;
    }
    // Game::GetMap answers the level while it goes, so windows that write
    // into it during its teardown find it.
    delete mLevel;
    mLevel = nullptr;
    if (Game* game = Game::Get())
        game->OnRootBoardDeleted(this);
    // The next board's screen is its own.
    if (presssettle::ScreenTop* top = presssettle::ScreenTop::Existing())
        top->Forget();
    for (auto& font : mFonts)
        font.Reset();
}

HVResultEnum GameWindow::Load()
{
    SetHitRect(kHitOrigin, kHitOrigin, kHitSize, kHitSize);
    mPointerX = 0;
    mPointerY = 0;

    Game* game = Game::Get();
    render::Render* renderer = game ? game->mRender : nullptr;
    render::ParticleSystem* particles = render::ParticleSystem::Instance();
    particles->mFolder = "nq/fx/";
    particles->Load("fx2.ptc", renderer);

    resource::ResourceManager* resources = resource::ResourceManager::Instance();
    for (int i = 0; i < kFontCount; ++i)
    {
        mFonts[i] = resources->Get<render::BMFont>(kFontNames[i]);
        if (!mFonts[i])
            continue;
        mFonts[i]->SetRender(renderer);
        mFonts[i]->Load(); // a missing font stays empty
    }

    mLevel = new NQMap(mMakeHud, mMakeTutorial);
    mLevel->mEconomy->AddGems(mLevel->mProgress->GetGems());
    if (HUD* hud = HUD::Of(mLevel))
        hud->ShowSplashScreens();
    SetOverlay(kConfirmSlot, nullptr);
    SetOverlay(kBannerSlot, nullptr);
    return HV_OK;
}

resource::ResourceHandle<render::BMFont> GameWindow::GetFont(const std::wstring& name) const
{
    for (int i = 0; i < kFontCount; ++i)
    {
        if (name == kFontNames[i])
            return mFonts[i];
    }
    return {};
}

void GameWindow::SetOverlay(int slot, HUDWindow* window)
{
    if (mOverlays[slot] == window)
        return;
    delete mOverlays[slot];
    mOverlays[slot] = window;
}

HVResultEnum GameWindow::Update(float dt)
{
    UpdateOverlay(kConfirmSlot, dt);
    if (mLevel)
    {
        mLevel->mWindowOver = WindowTakesTaps();
        mLevel->Update(dt);
    }
    // The banner names the battle: it stands while a window holds it.
    UpdateOverlay(kBannerSlot, mLevel ? mLevel->mClock.ShownStep() : dt);
    return HV_OK;
}

void GameWindow::UpdateOverlay(int slot, float dt)
{
    HUDWindow*& overlay = mOverlays[slot];
    if (!overlay)
        return;
    if (overlay->mAlive)
    {
        overlay->Update(dt);
        overlay->WatchChoices();
        return;
    }
    delete overlay;
    overlay = nullptr;
}

void GameWindow::WatchChoices()
{
    for (HUDWindow* overlay : mOverlays)
    {
        if (overlay && overlay->mAlive)
            overlay->WatchChoices();
    }
    if (HUD* hud = HUD::Of(mLevel))
        hud->WatchWindowsChoices();
}

GameWindow::TopOfScreen GameWindow::TopNow() const
{
    if (const widget::FrameManager* frames = GetFrameManager())
    {
        const std::vector<widget::FrameManager::StackEntry>& stack = frames->GetStack();
        for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry)
        {
            if (entry->mKind != widget::FrameManager::kModalDialog)
                continue;
            const auto* settled = dynamic_cast<const VessikDialog*>(entry->mFrame);
            return {entry->mFrame, settled ? settled->mArrival.Serial() : 0, entry->mFrame->mLeaving, entry->mFrame,
                    true};
        }
    }
    if (const HUDWindow* confirm = mOverlays[kConfirmSlot])
        return {confirm, confirm->mArrival.Serial(), !confirm->mAlive, nullptr, true};
    if (const HUD* hud = HUD::Of(mLevel); hud && hud->HasWindows())
    {
        const HUDWindow* top = hud->GetTopWindow();
        return {top, top->mArrival.Serial(), !top->mAlive, nullptr, false};
    }
    // The battle comes into sight when it is in play with nothing over it.
    if (mLevel && mLevel->IsBattleInPlay())
        return {mLevel, mLevel->mBattleArrival.Serial(), false, nullptr, false};
    return {};
}

GameWindow::TopOfScreen GameWindow::NoteScreenTop() const
{
    const TopOfScreen now = TopNow();
    presssettle::ScreenTop::Instance()->Note(now.top, now.going, now.serial, LayoutNow());
    return now;
}

void GameWindow::OnFrameShown() const
{
    if (presssettle::ScreenTop* screen = presssettle::ScreenTop::Existing())
        screen->Shown();
}

HVResultEnum GameWindow::PreDraw(render::Graphics* graphics, layer::Layer*)
{
    // What this frame shows on top, from when it is on the screen.
    const TopOfScreen drawn = TopNow();
    presssettle::ScreenTop::Instance()->NoteDrawn(drawn.top, drawn.going, drawn.serial, LayoutNow());
    graphics->SetBlendMode(render::kBlendAlpha);
    if (mLevel)
        mLevel->Draw(graphics);
    return HV_OK;
}

HVResultEnum GameWindow::PostDraw(render::Graphics* graphics, layer::Layer*)
{
    // The root layer's children (the lesson's hints) lie under what opens
    // over the battle; the banner belongs to the battle, the level draws it.
    if (mLevel)
        mLevel->DrawOverLayers(graphics);
    if (HUDWindow* confirm = mOverlays[kConfirmSlot])
        confirm->Draw(graphics);
    return HV_OK;
}

PressReceiver GameWindow::ReceiverAt(int x, int y) const
{
    if (HUDWindow* overlay = mOverlays[kConfirmSlot])
        return overlay->ReceiverAt(x, y);
    return mLevel ? mLevel->PressReceiverAt(x, y) : PressReceiver{};
}

HVResultEnum GameWindow::OnWidgetMouseDown(const math::Vector3& point, int button)
{
    if (button != input::kLeftButton)
        return HV_OK;
    const int x = Truncate(point.x);
    const int y = Truncate(point.y);
    mPress = ReceiverAt(x, y);
    if (HUDWindow* overlay = mOverlays[kConfirmSlot])
    {
        if (!mPress.Acts())
            return HV_OK; // beside the question, or on it still opening: nothing reacts
        overlay->OnMouseDown(x, y);
        overlay->OnMouseMove(x, y);
    }
    else if (mLevel)
    {
        mLevel->OnMouseDown(x, y);
    }
    return HV_OK;
}

HVResultEnum GameWindow::OnWidgetMouseUp(const math::Vector3& point, int)
{
    const int x = Truncate(point.x);
    const int y = Truncate(point.y);
    const PressReceiver pressed = std::exchange(mPress, PressReceiver{});
    if (!pressed.Takes())
        return HV_OK; // no press, or one on nothing drawn
    // A press on what the player had not seen yet acts on nothing. The
    // question may have opened or closed since the press: a release on
    // anything but what was pressed lets go of it.
    if (!pressed.Acts() || ReceiverAt(x, y) != pressed)
    {
        LetGoOfPress();
        return HV_OK;
    }
    HUDWindow* overlay = mOverlays[kConfirmSlot];
    if (overlay)
        overlay->OnMouseUp(x, y);
    else if (mLevel)
        mLevel->OnMouseUp(x, y);
    return HV_OK;
}

void GameWindow::LetGoOfPress()
{
    if (HUDWindow* overlay = mOverlays[kConfirmSlot])
        overlay->OnMouseUp(PressReceiver::kNowhere, PressReceiver::kNowhere);
    if (mLevel)
        mLevel->LetGoOfPress();
}

HVResultEnum GameWindow::OnPressCancelled()
{
    // Nothing acts: what was pressed only lets go.
    if (std::exchange(mPress, PressReceiver{}).Takes())
        LetGoOfPress();
    return HV_OK;
}

HVResultEnum GameWindow::OnWidgetMouseMove(const math::Vector3& point)
{
    mPointerX = Truncate(point.x);
    mPointerY = Truncate(point.y);
    if (HUDWindow* overlay = mOverlays[kConfirmSlot])
        overlay->OnMouseMove(mPointerX, mPointerY);
    else if (mLevel)
        mLevel->OnMouseMove(mPointerX, mPointerY);
    return HV_OK;
}

HVResultEnum GameWindow::OnWidgetMouseDrag(const math::Vector3& point)
{
    const int x = Truncate(point.x);
    const int y = Truncate(point.y);
    if (mLevel)
        mLevel->OnMouseMove(x, y);
    if (HUDWindow* overlay = mOverlays[kConfirmSlot])
        overlay->OnMouseMove(x, y);
    return HV_OK;
}

HVResultEnum GameWindow::OnWidgetMouseWheel(const math::Vector3&, int delta)
{
    if (mLevel)
        mLevel->OnMouseWheel(delta);
    return HV_OK;
}

HVResultEnum GameWindow::OnChar(wchar_t character)
{
    if (HUD* hud = HUD::Of(mLevel))
        hud->OnChar(int(character));
    return HV_OK;
}

HVResultEnum GameWindow::OnKeyDown(int key)
{
    if (!mLevel)
        return HV_OK;
    // An open question takes the keys, as it takes the pointer.
    if (HUDWindow* overlay = mOverlays[kConfirmSlot])
    {
        overlay->OnKeyDown(key);
        return HV_OK;
    }
    if (HUD* hud = HUD::Of(mLevel))
        hud->OnKeyDown(key);
    if (mLevel->mDeveloperKeys && mLevel->mScreenState == screen::kPlaying)
        RunDeveloperKey(key);
    return HV_OK;
}

void GameWindow::RunDeveloperKey(int key)
{
    switch (key)
    {
    case kKeyWaveDebug:
        mLevel->mDebugFlags[kWaveDebugFlag] ^= 1;
        break;
    case kKeySecondDebug:
        mLevel->mDebugFlags[kSecondDebugFlag] ^= 1;
        break;
    case kKeySpellCooldowns:
        mLevel->mHud->ResetSpellCooldowns();
        break;
    case kKeyGems:
        mLevel->mEconomy->AddGems(kDeveloperGems);
        break;
    case kKeyLives:
        mLevel->mLives = kDeveloperLives;
        mLevel->mMaxLives = kDeveloperLives;
        break;
    case kKeyLose:
        mLevel->Lose();
        break;
    case kKeyGold:
        mLevel->mEconomy->AddGold(kDeveloperGold);
        break;
    case kKeyRestart:
        // The check reads the sheets again; the reset makes the units anew from what it read.
        mLevel->EnterLevel(LevelEntry::kAgain);
        break;
    case kKeyWin:
        mLevel->Win();
        break;
    default:
        break;
    }
}
