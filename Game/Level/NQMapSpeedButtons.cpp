// The speed buttons and the in-game menu.
#include "Core/Render/ParticleEmitter.h"
#include "Game/Hud/LevelHud.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/EmitterStates.h"

namespace
{
// Shows or hides a HUD button by name; a name the HUD lacks is ignored.
void SetEnabled(LevelHud* hud, const wchar_t* name, bool enabled)
{
    if (NQButtonFrame* button = hud->FindButton(name))
        button->mShown = enabled ? 1 : 0;
}
} // namespace

// Each of the speeds 0, 1 and 2 shows its lit button and hides its plain one. The options button
// is always unlit. Any other speed lights none and moves the emitter to (0, 0).
void NQMap::UpdateSpeedButtons()
{
    SetEnabled(mHud, L"play_btn_ac", mSpeed == 1.0f);
    SetEnabled(mHud, L"play_btn", mSpeed != 1.0f);
    SetEnabled(mHud, L"speed_btn_ac", mSpeed == 2.0f);
    SetEnabled(mHud, L"speed_btn", mSpeed != 2.0f);
    SetEnabled(mHud, L"options_btn_ac", false);
    SetEnabled(mHud, L"pause_btn_ac", mSpeed == 0.0f);
    SetEnabled(mHud, L"pause_btn", mSpeed != 0.0f);

    if (!mButtonEmitter)
        return; // no particle library
    const wchar_t* lit = nullptr;
    if (mSpeed == 0.0f)
        lit = L"pause_btn_ac";
    else if (mSpeed == 1.0f)
        lit = L"play_btn_ac";
    else if (mSpeed == 2.0f)
        lit = L"speed_btn_ac";
    float position[2] = {0.0f, 0.0f};
    if (const NQButtonFrame* button = lit ? mHud->FindButton(lit) : nullptr)
    {
        // The centre of a rect held as x, y, width, height. For {100, 40, 60, 20}, the centre is
        // (130, 50).
        position[0] = button->mRect[0] + button->mRect[2] * 0.5f;
        position[1] = button->mRect[1] + button->mRect[3] * 0.5f;
    }
    mButtonEmitter->SetPosition(position, emitterstate::kParticlesFollow);
}

void NQMap::OpenIngameMenu()
{
    // Speed 0 stops play before the menu opens, so the pause button shows as lit behind it.
    mSpeed = 0.0f;
    UpdateSpeedButtons();
    mScreenState = screen::kIngameMenu;
    LevelTutorial::Get()->Hide();
    mHud->ShowIngameMenu();
}

void NQMap::PauseIfPlaying()
{
    // Only from play: a result or another dialog screen is left as it is.
    if (mScreenState == screen::kPlaying)
        OpenIngameMenu();
}
