/*
 * Keeps a list of owned popups that rise along their velocity and fade out at the end of their
 * life. Spawn allocates a popup and gives it the picture its kind looked up at construction.
 * Update advances each popup, then deletes and drops the finished ones. Draw sets the board font
 * once, then draws every popup, moving its text inside the given area.
 */
#include "Game/Level/NQFloatingIcons.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Game/Colours.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQResources.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Level/NQContextMenuLayout.h"
#include "Game/Level/TextFit.h"
#include "Game/TextLayout.h"

#include <algorithm>

namespace
{
constexpr int kAlignStart = 0;
// Letters may reach a little past their measured box.
constexpr float kEdgeGap = ringlayout::kGap;

// How far a span from `low` to `high` moves to lie within `from` .. `to`;
// one longer than the room keeps its start inside.
float ShiftInto(float low, float high, float from, float to)
{
    // A span too long for the room gets the larger shift, so its start lands on `from`: low 0,
    // high 200, room 2..100 gives max(-100, 2) = 2.
    if (high > to)
        return std::max(to - high, from - low);
    if (low < from)
        return from - low;
    return 0.0f;
}

// Null before the set is loaded: the popups then show their texts only.
render::Image* FramePicture(const wchar_t* name)
{
    const NQFrameEntry* frame = NQResources::Instance()->FindFrame(L"nq/ui", L"", name);
    return frame ? frame->mPicture : nullptr;
}
} // namespace

void NQFloatingIcon::Update(float dt)
{
    if (!alive)
        return;
    age += dt;
    x += vx * kRiseSpeed * dt;
    y += vy * kRiseSpeed * dt;
    // Once age reaches life the popup stays dead, and later calls return at once.
    alive = age < life ? 1 : 0;
}

void NQFloatingIcon::Draw(render::Graphics* graphics, const ringlayout::Box& area) const
{
    // The alpha falls from 1 to 0 over the last kFadeTime seconds: with life 0.75 and age 0.6 it
    // is 0.15 / 0.25 = 0.6.
    if (age > life - kFadeTime)
        graphics->SetColor(1.0f, 1.0f, 1.0f, (life - age) / kFadeTime);
    if (picture)
    {
        math::Transform2D transform;
        transform.Translate(x, y);
        auto record = graphics->DrawImage(*picture).Transform(transform);
        record->SetAnchor(textlayout::kAlignCentre, textlayout::kAlignCentre);
    }
    if (!text.empty())
    {
        float width = 0.0f;
        float height = 0.0f;
        textfit::Measure(graphics->mFont, text, width, height);
        float left = x + kTextOffsetX;
        float centreY = y;
        if (!area.IsEmpty())
        {
            // The text is drawn at kTextScale, so its measured size is scaled before it is fitted:
            // it starts at `left` and is centred on `centreY`.
            const float halfHeight = height * kTextScale * 0.5f;
            left += ShiftInto(left, left + width * kTextScale, area.left + kEdgeGap, area.right - kEdgeGap);
            centreY += ShiftInto(centreY - halfHeight, centreY + halfHeight, area.top + kEdgeGap,
                                 area.bottom - kEdgeGap);
        }
        math::Transform2D transform;
        transform.Scale(kTextScale, kTextScale);
        transform.Translate(left, centreY);
        auto record = graphics->DrawText(text).Transform(transform);
        record->SetAlign(kAlignStart, textlayout::kAlignCentre);
    }
    // White is restored so a fading popup's alpha does not carry over to the next popup or later
    // drawing.
    graphics->SetColor(colours::kWhite);
}

NQFloatingIcons::NQFloatingIcons()
{
    mKindPictures[kImmune] = FramePicture(L"ui/immune");
    mKindPictures[kCoin] = FramePicture(L"ui/money");
}

NQFloatingIcons::~NQFloatingIcons()
{
    Clear();
}

NQFloatingIcon* NQFloatingIcons::Spawn(float x, float y, int kind)
{
    auto* icon = new NQFloatingIcon;
    icon->x = x;
    icon->y = y;
    icon->kind = kind;
    // Kinds outside 0..kCoin get no picture, and so do the kinds whose entries the constructor
    // left null.
    if (kind >= 0 && kind <= kCoin)
        icon->picture = mKindPictures[kind];
    mIcons.push_back(icon);
    return icon;
}

void NQFloatingIcons::Update(float dt)
{
    for (NQFloatingIcon* icon : mIcons)
        icon->Update(dt);
    // Live popups keep their order at the front; the finished ones after them are deleted before
    // they are erased.
    const auto finished = std::stable_partition(mIcons.begin(), mIcons.end(),
                                                [](const NQFloatingIcon* icon) { return icon->alive != 0; });
    for (auto it = finished; it != mIcons.end(); ++it)
        delete *it;
    mIcons.erase(finished, mIcons.end());
}

void NQFloatingIcons::Clear()
{
    base::DeleteAll(mIcons);
}

void NQFloatingIcons::Draw(render::Graphics* graphics, const ringlayout::Box& area)
{
    if (!graphics)
        return;
    // Without a board font the graphics keeps the font it already had.
    if (const auto font = Game::GetBoardFont(GameWindow::kFontNormal))
        graphics->mFont = font.Get();
    for (const NQFloatingIcon* icon : mIcons)
        icon->Draw(graphics, area);
}
