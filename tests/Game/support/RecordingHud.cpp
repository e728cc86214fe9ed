/*
 * Stands in for the HUD: nearly every override writes "HUD.<call>" with its arguments to the
 * shared call log. The Show operations also set the running level's screen state and, in some
 * cases, further level fields. HitTest, Click, Covers and ReceiverAt answer from the public
 * targets list, where the first rectangle that matches wins; Covers and ReceiverAt fall back to
 * the base HUD. Pushed windows wait in mPendingWindows and join mWindows only at the next Update.
 * CloseTopWindow pops and deletes the top of mWindows.
 */
#include "RecordingHud.h"

#include "CallLog.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Game.h"
#include "Game/Level/NQMap.h"

#include <string>

namespace gametest
{
namespace
{
void SetState(NQScreenState state)
{
    // Without a running level the state is left alone.
    if (NQMap* map = Game::GetMap())
        map->mScreenState = state;
}

std::string Point(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}
} // namespace

const std::vector<RecordingHud::ButtonPlace>& RecordingHud::Buttons()
{
    // Each "_ac" twin shares its plain button's rectangle; the table is built once, on the first
    // call.
    static const std::vector<ButtonPlace> buttons = {
        {L"pause_btn", {800, 700, 40, 40}},   {L"pause_btn_ac", {800, 700, 40, 40}},
        {L"play_btn", {850, 700, 40, 40}},    {L"play_btn_ac", {850, 700, 40, 40}},
        {L"speed_btn", {900, 700, 40, 40}},   {L"speed_btn_ac", {900, 700, 40, 40}},
        {L"options_btn", {950, 700, 50, 40}}, {L"options_btn_ac", {950, 700, 50, 40}},
    };
    return buttons;
}

RecordingHud::RecordingHud(bool withButtons)
{
    if (!withButtons)
        return;
    for (const ButtonPlace& place : Buttons())
    {
        // Only the name and rectangle are copied; mShown is left as the button frame sets it.
        auto* button = new NQButtonFrame;
        button->mName = place.name;
        for (int i = 0; i < 4; ++i)
            button->mRect[i] = place.rect[i];
        mButtons.push_back(button);
    }
}

RecordingHud::~RecordingHud()
{
    LogCall("HUD.~HUD");
}

void RecordingHud::Draw(render::Graphics*)
{
    LogCall("HUD.Draw");
}

void RecordingHud::Update(float dt)
{
    LogCall("HUD.Update");
    lastUpdateDt = dt;
    // Pending windows are adopted in push order after the existing ones, so a window pushed during
    // an event takes part only from the next update.
    mWindows.insert(mWindows.end(), mPendingWindows.begin(), mPendingWindows.end());
    mPendingWindows.clear();
}

void RecordingHud::Refresh()
{
    LogCall("HUD.Refresh");
}

void RecordingHud::OnClose()
{
    LogCall("HUD.OnClose");
}

void RecordingHud::OnMouseMove(int x, int y)
{
    LogCall("HUD.OnMouseMove " + Point(x, y));
}

void RecordingHud::OnMouseUp(int x, int y)
{
    LogCall("HUD.OnMouseUp " + Point(x, y));
}

void RecordingHud::OnMouseDown(int x, int y)
{
    LogCall("HUD.OnMouseDown " + Point(x, y));
}

void RecordingHud::OnMouseWheel(int delta)
{
    LogCall("HUD.OnMouseWheel " + std::to_string(delta));
}

void RecordingHud::OnChar(int character)
{
    LogCall("HUD.OnChar " + std::to_string(character));
}

void RecordingHud::OnKeyDown(int key)
{
    LogCall("HUD.OnKeyDown " + std::to_string(key));
}

int RecordingHud::HitTest(int x, int y)
{
    LogCall("HUD.HitTest " + Point(x, y));
    for (const Target& target : targets)
    {
        const float* r = target.rect;
        // Edges are inclusive: a rect of {10, 10, 20, 20} matches x and y from 10 to 30.
        if (x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3])
            return target.index;
    }
    return -1;
}

std::wstring RecordingHud::Click(int x, int y)
{
    LogCall("HUD.Click " + Point(x, y));
    for (const Target& target : targets)
    {
        const float* r = target.rect;
        if (x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3])
            return target.name;
    }
    return {};
}

bool RecordingHud::Covers(int x, int y) const
{
    for (const Target& target : targets)
    {
        const float* r = target.rect;
        if (x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3])
            return true;
    }
    // The base HUD is asked only when no target matches.
    return HUD::Covers(x, y);
}

PressReceiver RecordingHud::ReceiverAt(int x, int y)
{
    for (const Target& target : targets)
    {
        const float* r = target.rect;
        if (x >= r[0] && x <= r[0] + r[2] && y >= r[1] && y <= r[1] + r[3])
            return PressReceiver{&target, 0};
    }
    return HUD::ReceiverAt(x, y);
}

void RecordingHud::AddSpellButton(int32_t slot)
{
    LogCall("HUD.AddSpellButton " + std::to_string(slot));
}

void RecordingHud::PushWindow(HUDWindow* window)
{
    LogCall("HUD.PushWindow");
    if (!window)
        return;
    // Only adopted windows are counted, so two pushes before an update both see the stack empty.
    if (mWindows.empty())
        mBackdropState = kBackdropFadingIn;
    mPendingWindows.push_back(window);
}

void RecordingHud::CloseTopWindow()
{
    LogCall("HUD.CloseTopWindow");
    // Windows still pending cannot be closed before an update adopts them.
    if (mWindows.empty())
        return;
    HUDWindow* top = mWindows.back();
    mWindows.pop_back();
    // The HUD deletes the window, so a recording window logs its destructor inside this call.
    delete top;
}

void RecordingHud::RefreshTopWindow()
{
    LogCall("HUD.RefreshTopWindow");
}

void RecordingHud::DrawWindows(render::Graphics*, int layer)
{
    LogCall("HUD.DrawWindows " + std::to_string(layer));
}

void RecordingHud::ResetState()
{
    // The hook runs before the base reset.
    if (onResetState)
        onResetState();
    HUD::ResetState();
}

void RecordingHud::ResetSpellCooldowns()
{
    LogCall("HUD.ResetSpellCooldowns");
}

void RecordingHud::NextLevel()
{
    LogCall("HUD.NextLevel");
}

void RecordingHud::UpdateGoldText()
{
    LogCall("HUD.UpdateGoldText");
}

void RecordingHud::UpdateGemsText()
{
    LogCall("HUD.UpdateGemsText");
}

void RecordingHud::UpdateLivesText()
{
    LogCall("HUD.UpdateLivesText");
}

void RecordingHud::UpdateWavesText()
{
    LogCall("HUD.UpdateWavesText");
}

void RecordingHud::ShowSplashScreens()
{
    LogCall("HUD.ShowSplashScreens");
    SetState(screen::kSplashScreens);
}

void RecordingHud::ShowVideoIntro()
{
    LogCall("HUD.ShowVideoIntro");
    SetState(screen::kIntroVideo);
}

void RecordingHud::ShowMainMenu()
{
    LogCall("HUD.ShowMainMenu");
    SetState(screen::kMainMenu);
}

void RecordingHud::ShowProfiles()
{
    LogCall("HUD.ShowProfiles");
    SetState(screen::kProfiles);
    // Besides the state, the level's current menu is cleared.
    if (NQMap* map = Game::GetMap())
        map->mCurrentMenu.clear();
}

void RecordingHud::ShowModalInput()
{
    LogCall("HUD.ShowModalInput");
}

void RecordingHud::ShowEpisodeSelect()
{
    LogCall("HUD.ShowEpisodeSelect");
    SetState(screen::kEpisodeSelect);
}

void RecordingHud::ShowLevelSelect()
{
    LogCall("HUD.ShowLevelSelect");
    SetState(screen::kLevelSelect);
}

void RecordingHud::ShowShop(bool fromLevel)
{
    LogCall(std::string("HUD.ShowShop ") + (fromLevel ? "1" : "0"));
    SetState(screen::kShop);
}

void RecordingHud::ShowGemShop(const std::wstring& returnTo)
{
    LogCall("HUD.ShowGemShop " + Narrow(returnTo));
    // The return target is kept in NQMap's static field, not on the running level.
    NQMap::sGemShopReturnTarget = returnTo;
    SetState(screen::kGemShop);
}

void RecordingHud::ShowUnlockMessage(const std::vector<int32_t>& ids)
{
    std::string text;
    // The ids are comma-joined, so {3, 7} logs "3,7".
    for (size_t i = 0; i < ids.size(); ++i)
        text += (i ? "," : "") + std::to_string(ids[i]);
    LogCall("HUD.ShowUnlockMessage " + text);
    lastUnlocks = ids;
    SetState(screen::kUnlockMessage);
    if (NQMap* map = Game::GetMap())
        map->mSpeed = 0.0f;
}

void RecordingHud::ShowModalMessage(const std::wstring& caption, const std::wstring& message, int32_t returnState)
{
    LogCall("HUD.ShowModalMessage " + Narrow(caption) + "|" + Narrow(message) + "|" + std::to_string(returnState));
    SetState(screen::kModalMessage);
    if (NQMap* map = Game::GetMap())
        map->mPendingDialog = returnState;
}

void RecordingHud::ShowModalDialog(const std::wstring& caption, const std::wstring& message, int32_t dialogId)
{
    LogCall("HUD.ShowModalDialog " + Narrow(caption) + "|" + Narrow(message) + "|" + std::to_string(dialogId));
    SetState(screen::kModalMessage);
    if (NQMap* map = Game::GetMap())
        map->mPendingDialog = dialogId;
}

bool RecordingHud::IsEnabled(const std::wstring& name) const
{
    const NQButtonFrame* button = FindButton(name);
    // False both for an unknown name and for a button whose mShown is 0.
    return button && button->mShown != 0;
}
} // namespace gametest
