/*
 * Shows the current level's episode title and level number at the centre of the map's viewport in
 * three timed phases: fade in, hold and fade out. After the fade out it clears mAlive. Update
 * counts the phase timer down and switches phase when the timer drops below 0. GetAlpha derives
 * the text alpha from the phase and the time left, and Draw paints both lines with it.
 */
#include "Game/Hud/HUDLevelName.h"

#include "Core/Math/Transform2D.h"
#include "Core/Render/Graphics.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Level/NQMap.h"
#include "Game/TextLayout.h"

namespace
{
constexpr float kFadeRate = 2.0f;

void DrawCentredName(render::Graphics* graphics, int font, const std::wstring& text, float x, float y)
{
    Game* game = Game::Get();
    GameWindow* board = game ? game->GetRootBoard() : nullptr;
    // Without a game or a board an empty handle is used, and the early return below skips the
    // text.
    const auto& handle = board ? board->GetFont(font) : resource::ResourceHandle<render::BMFont>();
    if (!handle)
        return; // no font, no text
    graphics->mFont = handle.Get();
    math::Transform2D transform;
    transform.Translate(x, y);
    auto record = graphics->DrawText(text).Transform(transform);
    record->SetAlign(textlayout::kAlignCentre, textlayout::kAlignCentre);
}
} // namespace

HUDLevelName::HUDLevelName()
{
    const NQMap* map = Game::GetMap();
    if (!map)
        return; // no level to name
    LocalStrings* strings = LocalStrings::Instance();
    // Levels are shown 1-based: level 0 reads as the level_d text followed by " 1".
    mSubtitle = strings->Get(L"level_d") + L" " + std::to_wstring(map->mLevel + 1);
    const std::wstring key = map->mMode == gamemode::kHardcore ? L"episodeHardcore" : L"episode";
    mTitle = strings->Get(key + std::to_wstring(map->mEpisode));
}

void HUDLevelName::Update(float dt)
{
    mTimer -= dt;
    if (mTimer >= 0.0f)
        return;
    // The new phase starts whole: the overshoot is not carried over.
    switch (mPhase)
    {
    case kFadeIn:
        mPhase = kHold;
        mTimer = kHoldTime;
        break;
    case kHold:
        mPhase = kFadeOut;
        mTimer = kFadeOutTime;
        break;
    default:
        // The end of the fade out retires the banner; its timer stays below 0, so Draw paints
        // nothing more.
        mAlive = 0;
        break;
    }
}

float HUDLevelName::GetAlpha() const
{
    switch (mPhase)
    {
    case kFadeIn:
        // Alpha rises as the timer falls: with kFadeRate 2, 0.5 s left gives 0, 0.25 s gives 0.5,
        // and 0 gives 1.
        return 1.0f - kFadeRate * mTimer;
    case kHold:
        return 1.0f;
    default:
        // The reverse of the fade in: 0.5 s left gives 1 and 0.25 s gives 0.5.
        return kFadeRate * mTimer;
    }
}

void HUDLevelName::Draw(render::Graphics* graphics)
{
    if (!graphics || mTimer < 0.0f)
        return;
    graphics->SetColor(1.0f, 1.0f, 1.0f, GetAlpha());
    const NQMap* map = Game::GetMap();
    // Without a map both lines centre on the origin; the title sits kLineOffset above the centre
    // and the level number the same distance below.
    const float cx = map ? map->mViewportX + map->mViewportWidth * 0.5f : 0.0f;
    const float cy = map ? map->mViewportY + map->mViewportHeight * 0.5f : 0.0f;
    DrawCentredName(graphics, GameWindow::kFontLarge, mTitle, cx, cy - kLineOffset);
    DrawCentredName(graphics, GameWindow::kFontNormal, mSubtitle, cx, cy + kLineOffset);
}
