/*
 * Runs the episode select screen. The constructor builds one pager page per episode of the map,
 * each with its plate and, by the episode's state, a shared lock or "new" frame and an unlock
 * text. It then wires the pager's page and motion events back to this screen. A press arms a drag
 * only when it is off the named buttons; moves inside a vertical band start the pager's drag and
 * later moves feed it; a release hands the drag back to the pager. Update settles the pager, shows
 * each arrow only where a page lies beyond, and fades play out while pages move and back in when
 * they stop.
 */
#include "Game/Hud/HUDEpisodeSelectIOS.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/Format.h"
#include "Core/File/ImageContainer.h"
#include "Core/Render/Graphics.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/GameModes.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQFrameEntry.h"
#include "Game/Data/NQProgress.h"
#include "Game/Game.h"
#include "Game/Hud/HUDPager.h"
#include "Game/Level/NQMap.h"

#include <algorithm>
#include <string>

namespace
{
// A level count of the setup sheet that announces the episode.
constexpr int kComingSoon = -1;
constexpr const wchar_t* kPlay = L"play";
constexpr const wchar_t* kArrowLeft = L"arrow_left";
constexpr const wchar_t* kArrowRight = L"arrow_right";

std::wstring EpisodeTitle(int page)
{
    const NQMap* map = Game::GetMap();
    const wchar_t* prefix = map && map->mMode == gamemode::kHardcore ? L"episodeHardcore" : L"episode";
    return LocalStrings::Instance()->Get(prefix + std::to_wstring(page));
}
} // namespace

HUDEpisodeSelectIOS::HUDEpisodeSelectIOS()
{
    LoadLayout(kLayout);
    mPager = new HUDPager;
    if (NQProgress* progress = Game::GetProgress())
        mPager->mCurrentPage = progress->GetLastEpisode();
    // These two frames are shared by every page that shows a lock or a badge, and only this screen
    // deletes them.
    mLockFrame = CreateFrameEntryFromContainer(mLayoutContainer, L"plates/lock");
    mNewFrame = CreateFrameEntryFromContainer(mLayoutContainer, L"plates/new");

    const NQMap* map = Game::GetMap();
    const int episodes = map ? map->GetEpisodeCount() : 0;
    for (int n = 1; n <= episodes; ++n)
        AddPage(n);

    // The pager calls back into this screen through these delegates; the destructor deletes the
    // pager, so it never outlives the screen.
    mPager->mPageChanged.Assign(
        new base::MemberDelegate1<HUDEpisodeSelectIOS, int, void>(this, &HUDEpisodeSelectIOS::OnPageChanged));
    mPager->mMotionStarted.Assign(
        new base::MemberDelegate0<HUDEpisodeSelectIOS, void>(this, &HUDEpisodeSelectIOS::OnMotionStarted));
    mPager->mMotionEnded.Assign(
        new base::MemberDelegate0<HUDEpisodeSelectIOS, void>(this, &HUDEpisodeSelectIOS::OnMotionEnded));

    // The title is set here for the starting page; OnPageChanged keeps it current afterwards.
    SetText(L"levelName", EpisodeTitle(mPager->mCurrentPage));
    SetText(L"caption", LocalStrings::Instance()->Get(L"episodes_caption"));
    NQProgress* progress = Game::GetProgress();
    const int stars = progress ? progress->GetStars(-1) : 0;
    const int total = map ? map->GetStarsToEarn() : 0;
    // Shown as earned over earnable, e.g. "12/45"; each part is 0 without progress or a map.
    SetText(L"stars", std::to_wstring(stars) + L"/" + std::to_wstring(total));
    mPlayFade = kPlayShown;
    mDragArmed = false;
}

HUDEpisodeSelectIOS::~HUDEpisodeSelectIOS()
{
    delete mLayoutContainer;
    mLayoutContainer = nullptr;
    delete mPager;
    mPager = nullptr;
    delete mLockFrame;
    mLockFrame = nullptr;
    delete mNewFrame;
    mNewFrame = nullptr;
}

void HUDEpisodeSelectIOS::AddPage(int number)
{
    // Pages are 0-based: number 3 is episode 2, and its plate is "plates/chapter_03".
    const int episode = number - 1;
    HUDEpisodePage page;
    // A missing picture gives an empty frame: the page then draws its texts only.
    page.plate = CreateFrameEntryFromContainer(mLayoutContainer, L"plates/chapter_0" + std::to_wstring(number));
    const NQMap* map = Game::GetMap();
    NQProgress* progress = Game::GetProgress();
    if (map && map->IsEpisodeOpen(episode))
    {
        // An open episode counts as new when fewer levels have been visited than it holds, in
        // either the normal or the hardcore mode. Without progress it never shows the badge.
        const bool unseen =
            progress &&
            (progress->GetEpisodeVisited(episode, gamemode::kNormal) < map->GetLevelCount(episode) ||
             progress->GetEpisodeVisited(episode, gamemode::kHardcore) < map->GetHardcoreLevelCount(episode));
        if (unseen)
            page.badge = mNewFrame;
    }
    else
    {
        page.lock = mLockFrame;
        // A closed episode with levels shows the stars needed to open it, and a count of
        // kComingSoon shows the coming-soon text. Any other count leaves the page without text.
        const int levels = map ? map->GetLevelCount(episode) : 0;
        if (levels > 0)
        {
            base::Format format(LocalStrings::Instance()->Get(L"unlockEpisodeText"));
            format % int32_t(map->GetStarsToOpenEpisode(episode));
            page.text = format.GetText();
        }
        else if (levels == kComingSoon)
            page.text = LocalStrings::Instance()->Get(L"comingSoon");
    }
    mPager->mPages.push_back(page);
}

void HUDEpisodeSelectIOS::OnPageChanged(int page)
{
    SetText(L"levelName", EpisodeTitle(page));
}

void HUDEpisodeSelectIOS::OnMotionStarted()
{
    if (mPlayFade != kPlayHidden)
        mPlayFade = kPlayFadingOut;
}

void HUDEpisodeSelectIOS::OnMotionEnded()
{
    mPlayFade = kPlayFadingIn;
}

int HUDEpisodeSelectIOS::HitTest(int x, int y)
{
    // The name of the layout button under the point, empty if there is none.
    const std::wstring name = HUDWindow::Click(x, y);
    const bool idle = mPager->mState == HUDPager::kIdle;
    const bool onPlate = x >= kPlateLeft && x <= kPlateRight && y >= kPlateTop && y <= kPlateBottom;
    // "play" opens the page even while the pages settle; the plate only at rest.
    if (name == kPlay || (onPlate && idle))
    {
        const NQMap* map = Game::GetMap();
        // The page index serves as the episode index; a closed episode answers -1 even when play
        // is tapped.
        return map && map->IsEpisodeOpen(mPager->mCurrentPage) ? mPager->mCurrentPage : -1;
    }
    // While the pages are dragged or still settling, the arrows do nothing.
    if (!idle)
        return -1;
    if (name == kArrowLeft)
    {
        mPager->NotifyMotionStarted();
        --mPager->mCurrentPage;
        // Turning left starts the offset one page width to the positive side and turning right one
        // width to the negative. The settling state lets Settle in Update carry the pages from
        // there, and the title changes at once.
        mPager->mOffset = mPager->mPageWidth;
        mPager->mState = HUDPager::kSettlingBack;
        mPager->NotifyPageChanged();
    }
    else if (name == kArrowRight)
    {
        mPager->NotifyMotionStarted();
        ++mPager->mCurrentPage;
        mPager->mOffset = -mPager->mPageWidth;
        mPager->mState = HUDPager::kSettlingForward;
        mPager->NotifyPageChanged();
    }
    return -1;
}

void HUDEpisodeSelectIOS::OnMouseDown(int x, int y)
{
    // A press on any named button does not arm a drag, so tapping the arrows or play never slides
    // the pages.
    mDragArmed = HUDWindow::Click(x, y).empty();
}

void HUDEpisodeSelectIOS::OnMouseMove(int x, int y)
{
    HUDWindow::OnMouseMove(x, y);
    if (!mDragArmed)
        return;
    // Once the pager is out of its idle state, every move goes to Drag, whether it is dragging or
    // still settling.
    if (mPager->mState != HUDPager::kIdle)
    {
        mPager->Drag(x, y);
        return;
    }
    if (y < kDragTop || y > kDragBottom)
        return;
    // The first move inside the band starts the drag at this point with its timer at 0, and
    // OnMotionStarted fades play out.
    mPager->mState = HUDPager::kDragging;
    mPager->mDragTime = 0.0f;
    mPager->mLastX = float(x);
    mPager->mLastY = float(y);
    mPager->NotifyMotionStarted();
}

void HUDEpisodeSelectIOS::OnMouseUp(int x, int y)
{
    if (mDragArmed)
        mPager->Release(x, y);
    mDragArmed = false;
}

void HUDEpisodeSelectIOS::Update(float dt)
{
    HUDWindow::Update(dt);
    // The drag time grows every frame, dragging or not; starting a drag resets it.
    mPager->mDragTime += dt;
    mPager->Settle(dt);

    const int pages = mPager->PageCount();
    if (NQButtonFrame* left = FindButton(kArrowLeft))
        left->mShown = mPager->mCurrentPage > 0 ? 1 : 0;
    if (NQButtonFrame* right = FindButton(kArrowRight))
        right->mShown = mPager->mCurrentPage < pages - 1 ? 1 : 0;

    NQButtonFrame* play = FindButton(kPlay);
    if (!play)
        return;
    float& alpha = play->mColor[3];
    switch (mPlayFade)
    {
    case kPlayShown:
        alpha = 1.0f;
        break;
    case kPlayFadingOut:
        // At 4 per second a full fade takes a quarter of a second. The hidden state begins only
        // once alpha drops below 0, and it lasts until OnMotionEnded.
        alpha -= kFadePerSecond * dt;
        if (alpha < 0.0f)
        {
            alpha = 0.0f;
            mPlayFade = kPlayHidden;
        }
        break;
    case kPlayFadingIn:
        alpha += kFadePerSecond * dt;
        if (alpha > 1.0f)
        {
            alpha = 1.0f;
            mPlayFade = kPlayShown;
        }
        break;
    default:
        break;
    }
    // The colour is kept white so that only the alpha changes; at alpha 0 the button is not shown.
    play->mColor[0] = play->mColor[1] = play->mColor[2] = 1.0f;
    play->mShown = alpha != 0.0f ? 1 : 0;
}

void HUDEpisodeSelectIOS::Draw(render::Graphics* graphics)
{
    if (!graphics)
        return;
    DrawImages(graphics);
    // Only the pages are clipped; the buttons and texts drawn after them stay whole and lie on
    // top.
    graphics->SetScissorRect(kClipRect);
    mPager->DrawPages(graphics);
    graphics->ResetScissor();
    DrawButtons(graphics);
    DrawTexts(graphics);
}
