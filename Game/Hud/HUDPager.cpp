/*
 * Runs a sideways pager of episode pages as a small state machine. While kDragging, Drag adds each
 * pointer step to mOffset. Release then picks the page and a settling direction, and Settle moves
 * mOffset to zero at kSettleSpeed before returning to kIdle. Each page's drawn place follows from
 * mCurrentPage and mOffset through PageCentreX, and PageScale shrinks pages as they move away from
 * the centre. The page-change and motion delegates fire from these steps when they are set.
 */
#include "Game/Hud/HUDPager.h"

#include "Core/Base/Delegate.h"
#include "Core/Render/DrawImageParam.h"
#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Colours.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
// Page text wraps at 320 and is drawn at 0.8 of the page's scale; badge text wraps at 270.
constexpr float kPageTextWrap = 320.0f;
constexpr float kPageTextScale = 0.8f;
constexpr float kPagerBadgeWrap = 270.0f;
// Where the lock and the badge sit from the page's centre, before scaling.
constexpr float kLockX = 150.0f;
constexpr float kLockY = 125.0f;
// The badge sits right of the page centre by this share of the page width, scaled along with the
// page.
constexpr float kBadgeShare = 0.4f;
constexpr float kPagerBadgeY = 180.0f;

// Anchored at its centre, the picture stays centred on (x, y) at any scale.
void DrawCentredFrame(render::Graphics* graphics, const NQFrameEntry* frame, float x, float y, float scale)
{
    // A layer missing from the layout draws nothing in its place.
    if (!frame || !frame->mPicture)
        return;
    math::Transform2D transform;
    transform.Scale(scale, scale);
    transform.Translate(x, y);
    auto record = graphics->DrawImage(*frame->mPicture).Transform(transform);
    record->SetAnchor(textlayout::kAlignCentre, textlayout::kAlignCentre);
}

void DrawCentredText(render::Graphics* graphics, const std::wstring& text, float wrap, float x, float y, float scale)
{
    math::Transform2D transform;
    transform.Scale(scale, scale);
    transform.Translate(x, y);
    auto record = graphics->DrawTextBox(text, wrap, 0.0f, textlayout::kCentredBox, true).Transform(transform);
    record->SetAlign(textlayout::kAlignCentre, textlayout::kAlignCentre);
}
} // namespace

// Each page's plate is deleted here; its lock and badge are not.
HUDPager::~HUDPager()
{
    for (HUDEpisodePage& page : mPages)
    {
        delete page.plate;
        page.plate = nullptr;
    }
}

void HUDPager::NotifyPageChanged()
{
    // An empty handle means no listener. Otherwise the handle is cast to a delegate taking one int
    // and given the page just reached.
    if (mPageChanged)
        mPageChanged.As<base::Delegate1<int, void>>()->Invoke(mCurrentPage);
}

void HUDPager::NotifyMotionStarted()
{
    if (mMotionStarted)
        mMotionStarted.As<base::Delegate0<void>>()->Invoke();
}

void HUDPager::NotifyMotionEnded()
{
    if (mMotionEnded)
        mMotionEnded.As<base::Delegate0<void>>()->Invoke();
}

void HUDPager::Drag(int x, int y)
{
    if (mState != kDragging)
        return;
    const int n = PageCount();
    // The offset grows as the pointer moves left. Moving from x = 500 to x = 470 raises it by 30,
    // and every page is then drawn 30 further left.
    mOffset += mLastX - float(x);
    mLastX = float(x);
    mLastY = float(y);
    // With three pages 400 wide, the offset stays between -800 and 800.
    const float limit = float(std::max(n - 1, 0)) * mPageWidth;
    mOffset = std::clamp(mOffset, -limit, limit);
    // The pages cannot be pulled beyond either end.
    if ((mOffset < 0.0f && mCurrentPage == 0) || (mOffset > 0.0f && mCurrentPage == n - 1))
        mOffset = 0.0f;
}

void HUDPager::Release(int, int)
{
    const int n = PageCount();
    // The threshold is a quarter page. With a width of 400, an offset over 100 turns the page, and
    // so does any nonzero offset in a flick.
    const float threshold = mPageWidth / 4.0f;
    // The sign of the offset sets the settling direction; the branches below can change it.
    if (mOffset > 0.0f)
        mState = kSettlingBack;
    else if (mOffset < 0.0f)
        mState = kSettlingForward;
    else
    {
        mState = kIdle;
        NotifyMotionEnded();
    }

    const bool flick = mDragTime < kFlickTime && mOffset != 0.0f;
    if (mOffset > threshold || (flick && mOffset > 0.0f))
    {
        if (++mCurrentPage > n - 1)
        {
            // Past the last page: settle back onto it.
            mCurrentPage = n - 1;
            // A plain drag over the threshold returns here while still in kSettlingBack, so the
            // last page slides back to the centre.
            if (!flick || mOffset > threshold)
                return;
            mOffset -= mPageWidth;
            mState = kSettlingForward;
            return;
        }
        NotifyPageChanged();
        // Shifting by one width keeps the new page where it was. At offset 150 and width 400, the
        // next page sat at kCentreX + 250; after the switch, an offset of -250 puts it at the same
        // place, and Settle brings it to the centre from there.
        mOffset -= mPageWidth;
        mState = kSettlingForward;
        return;
    }
    if (mOffset < -threshold || (flick && mOffset < 0.0f))
    {
        if (--mCurrentPage < 0)
        {
            mCurrentPage = 0;
            if (!flick || mOffset < -threshold)
                return;
            mOffset += mPageWidth;
            mState = kSettlingBack;
            return;
        }
        NotifyPageChanged();
        mOffset += mPageWidth;
        mState = kSettlingBack;
    }
}

void HUDPager::Settle(float dt)
{
    // Settling back lowers a positive offset, and settling forward raises a negative one. Crossing
    // zero snaps the offset to zero, ends the motion and notifies once.
    if (mState == kSettlingBack)
    {
        mOffset -= kSettleSpeed * dt;
        if (mOffset < 0.0f)
        {
            mOffset = 0.0f;
            mState = kIdle;
            NotifyMotionEnded();
        }
    }
    else if (mState == kSettlingForward)
    {
        mOffset += kSettleSpeed * dt;
        if (mOffset > 0.0f)
        {
            mOffset = 0.0f;
            mState = kIdle;
            NotifyMotionEnded();
        }
    }
}

float HUDPager::PageScale(float x)
{
    // The scale falls linearly with distance from the centre line. At half of kFalloffDistance it
    // is 1 - kScaleFalloff / 2, and from kFalloffDistance on it stays at 1 - kScaleFalloff.
    const float distance = std::fabs(kCentreX - x);
    if (distance < kFalloffDistance)
        return 1.0f - kScaleFalloff * distance / kFalloffDistance;
    return 1.0f - kScaleFalloff;
}

float HUDPager::PageCentreX(int page) const
{
    // With current page 1 and no offset, page 2 sits one width right of kCentreX. The offset moves
    // every page together.
    return kCentreX + mPageWidth * float(page - mCurrentPage) - mOffset;
}

void HUDPager::DrawPages(render::Graphics* graphics)
{
    if (!graphics)
        return;
    Game* game = Game::Get();
    GameWindow* board = game ? game->GetRootBoard() : nullptr;
    render::BMFont* font = board ? board->GetFont(GameWindow::kFontLarge).Get() : nullptr;
    // The badge text is looked up once per draw and shared by every badge.
    const std::wstring badgeText = LocalStrings::Instance()->Get(L"episodeSelectNew");
    for (int i = 0; i < PageCount(); ++i)
    {
        const HUDEpisodePage& page = mPages[size_t(i)];
        const float x = PageCentreX(i);
        const float s = PageScale(x);
        DrawCentredFrame(graphics, page.plate, x, kCentreY, s);
        // The lock is placed up and to the right of the page centre, by offsets that shrink with
        // the page.
        DrawCentredFrame(graphics, page.lock, x + kLockX * s, kCentreY - kLockY * s, s);
        if (!page.text.empty())
        {
            graphics->SetColor(colours::kWhite);
            // Without a font, the graphics keeps whatever font it last had.
            if (font)
                graphics->mFont = font;
            DrawCentredText(graphics, page.text, kPageTextWrap, x, kCentreY, kPageTextScale * s);
        }
        if (page.badge)
        {
            graphics->SetColor(colours::kWhite);
            const float bx = x + kBadgeShare * mPageWidth * s;
            const float by = kCentreY - kPagerBadgeY * s;
            DrawCentredFrame(graphics, page.badge, bx, by, s);
            if (font)
                graphics->mFont = font;
            DrawCentredText(graphics, badgeText, kPagerBadgeWrap, bx, by, s);
        }
    }
}
