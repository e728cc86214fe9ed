/*
 * Draws and times one spell slot's HUD button, looking up the slot's spell sheet row on every use.
 * StartCooldown sets the cooling flag and loads the timer with the upgraded prototype's cooldown.
 * Recharge counts the timer down on game time, and FinishCooldown clears it and plays a flash
 * emitter. Update animates the hover and frees the flash once it stops playing. Draw shows the
 * cooling view while the timer is positive, otherwise the icon, plus any flash.
 */
#include "Game/Hud/HUDSpellButton.h"

#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/ParticleSystem.h"
#include "Game/Data/CreateUpgradedProto.h"
#include "Game/Data/DrawAnchor.h"
#include "Game/Data/NQSpellEntry.h"
#include "Game/Data/NQSpellTable.h"
#include "Game/Data/NQUnitDatabase.h"
#include "Game/Data/NQUnitProto.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Level/NQMap.h"
#include "Game/Units/EmitterStates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
const char* const kFlashName = "blik_6";

float ImageWidth(const render::Image* image) { return image ? float(image->GetWidth()) : 0.0f; }
float ImageHeight(const render::Image* image) { return image ? float(image->GetHeight()) : 0.0f; }

// The number on the cover; nothing for a value outside the int range (a NaN
// cooldown from a damaged sheet).
bool CountdownText(float remaining, std::wstring& out)
{
    // Adding 1 shows a remaining 2.3 as "3" and 0.4 as "1".
    const float shown = remaining + 1.0f;
    if (!std::isfinite(shown) || shown >= float(std::numeric_limits<int>::max()) ||
        shown <= float(std::numeric_limits<int>::min()))
        return false;
    out = std::to_wstring(int(shown));
    return true;
}
} // namespace

// Starts not cooling visually, not hovered and at rest scale.
HUDSpellButton::HUDSpellButton(int32_t spellSlot) : mSpellSlot(spellSlot)
{
    mTimer = 0.0f;
    mHovered = 0;
    mScale = kRestScale;
}

HUDSpellButton::~HUDSpellButton()
{
    delete mFlash;
    mFlash = nullptr;
}

NQSpellEntry* HUDSpellButton::GetEntry() const
{
    const NQMap* map = Game::GetMap();
    // Null without a map or spell table, so every caller must handle a missing row.
    if (!map || !map->mSpellTable)
        return nullptr;
    return map->mSpellTable->FindBySlot(mSpellSlot);
}

int32_t HUDSpellButton::GetSpellId() const
{
    const NQSpellEntry* entry = GetEntry();
    return entry ? entry->protoId : -1;
}

bool HUDSpellButton::TowerSpellBlocked() const
{
    if (mSpellSlot != kTowerSpellSlot)
        return false;
    const NQMap* map = Game::GetMap();
    // Only the tower slot is ever blocked; without a map it counts as blocked.
    return !map || map->mTowers.empty();
}

void HUDSpellButton::StartCooldown()
{
    const NQSpellEntry* entry = GetEntry();
    if (!entry)
        return;
    // No prototype for the id: no cooldown to run.
    std::unique_ptr<NQUnitProto> spell(CreateUpgradedProto(entry->protoId));
    if (!spell)
        return;
    mPressed = 1;
    mTimer = spell->cooldown;
}

void HUDSpellButton::FinishCooldown()
{
    mPressed = 0;
    mTimer = 0.0f;
    // An emitter still alive from an earlier flash is reused and restarted at the button's centre.
    if (!mFlash)
        mFlash = render::ParticleSystem::Instance()->CreateEmitter(kFlashName);
    // A library without the effect gives no flash.
    if (!mFlash)
        return;
    const float centre[2] = {mCenterX, mCenterY};
    mFlash->SetPosition(centre, emitterstate::kParticlesFollow);
    mFlash->SetState(emitterstate::kPlaying);
}

bool HUDSpellButton::AcceptsClick(int x, int y)
{
    // Refused while cooling, and for the tower slot while the map has no tower.
    return Contains(x, y) && !IsCooling() && !TowerSpellBlocked();
}

bool HUDSpellButton::Contains(int x, int y)
{
    const NQSpellEntry* entry = GetEntry();
    const render::Image* icon = entry ? entry->firstPicture : nullptr;
    const float w = ImageWidth(icon);
    // A missing or empty icon counts as a square box.
    const float height = w > 0.0f ? kBoxWidth * ImageHeight(icon) / w : kBoxWidth;
    const float px = float(x);
    const float py = float(y);
    return px >= mCenterX - kBoxWidth / 2.0f && px <= mCenterX + kBoxWidth / 2.0f && py >= mCenterY - height / 2.0f &&
           py <= mCenterY + height / 2.0f;
}

void HUDSpellButton::OnMouseMove(int x, int y) { mHovered = Contains(x, y) ? 1 : 0; }

void HUDSpellButton::Recharge(float gameDt)
{
    if (!IsCooling())
        return;
    // The timer may overshoot below 0; FinishCooldown sets it back to 0.
    mTimer -= gameDt;
    if (mTimer <= 0.0f)
        FinishCooldown();
}

void HUDSpellButton::Update(float dt)
{
    AnimateHover(dt, kGrowPerSecond, kShrinkPerSecond);
    if (mFlash)
    {
        mFlash->Update(dt);
        // Deleted once it leaves the playing state, so mFlash is null again.
        if (mFlash->mState != emitterstate::kPlaying)
        {
            delete mFlash;
            mFlash = nullptr;
        }
    }
}

void HUDSpellButton::Draw(render::Graphics* graphics)
{
    if (!graphics)
        return;
    const NQSpellEntry* entry = GetEntry();
    // The cooling view depends on the timer, not the cooling flag.
    if (mTimer > 0.0f)
    {
        DrawCooling(graphics, entry);
    }
    else if (entry)
    {
        // The second picture stands in for the icon while the tower slot is blocked.
        render::Image* icon = TowerSpellBlocked() ? entry->secondPicture : entry->firstPicture;
        if (icon)
        {
            math::Transform2D transform;
            transform.Scale(mScale, mScale);
            transform.Translate(mCenterX, mCenterY);
            auto record = graphics->DrawImage(*icon).Transform(transform);
            record->SetAnchor(drawanchor::kCentre, drawanchor::kCentre);
        }
    }
    if (mFlash)
        graphics->DrawParticles(mFlash);
}

void HUDSpellButton::DrawCooling(render::Graphics* graphics, const NQSpellEntry* entry)
{
    const render::Image* icon = entry ? entry->firstPicture : nullptr;
    const render::Image* cover = entry ? entry->secondPicture : nullptr;
    const float coverW = ImageWidth(cover);
    const float coverH = ImageHeight(cover);
    // The top-left corner comes from the icon's floored half size: a 75-wide icon centred at 100
    // starts at 63.
    const float left = mCenterX - std::floor(ImageWidth(icon) / 2.0f);
    const float top = mCenterY - std::floor(ImageHeight(icon) / 2.0f);

    // The icon through the cover's rectangle, never past its own edges.
    const float iconW = std::min(cover ? coverW : ImageWidth(icon), ImageWidth(icon));
    const float iconH = std::min(cover ? coverH : ImageHeight(icon), ImageHeight(icon));
    if (icon && iconW > 0.0f && iconH > 0.0f)
    {
        const float source[4] = {0.0f, 0.0f, iconW, iconH};
        const float dest[4] = {left, top, iconW, iconH};
        auto record = graphics->DrawImagePart(*icon, source, dest);
    }

    const NQMap* map = Game::GetMap();
    // The full cooldown comes from the plain prototype without upgrades. A timer of 6 against a
    // full 8 draws the top 0.75 of a 60-high cover, which is 45 pixels.
    const NQUnitProto* plain =
        entry && map && map->mUnitDatabase ? map->mUnitDatabase->FindProto(entry->protoId) : nullptr;
    const float full = plain ? plain->cooldown : 0.0f;
    // No cover for a spell without a cooldown; a cooldown lengthened by
    // upgrades shows the whole cover, never more than the picture.
    if (cover && full > 0.0f)
    {
        const float ratio = std::clamp(mTimer / full, 0.0f, 1.0f);
        const float height = coverH * ratio;
        const float source[4] = {0.0f, 0.0f, coverW, height};
        const float dest[4] = {left, top, coverW, height};
        if (coverW > 0.0f && height > 0.0f)
            graphics->DrawImagePart(*cover, source, dest);
    }

    std::wstring number;
    if (!CountdownText(mTimer, number))
        return;
    Game* game = Game::Get();
    if (game && game->GetRootBoard())
    {
        // Without the normal font, the graphics keeps whatever font it had.
        if (const auto& font = game->GetRootBoard()->GetFont(GameWindow::kFontNormal))
            graphics->mFont = font.Get();
    }
    math::Transform2D transform;
    // The number is centred on the cover's rectangle.
    transform.Translate(left + std::floor(coverW / 2.0f), top + std::floor(coverH / 2.0f));
    auto record = graphics->DrawText(number).Transform(transform);
    record->SetAlign(drawanchor::kCentre, drawanchor::kCentre);
}
