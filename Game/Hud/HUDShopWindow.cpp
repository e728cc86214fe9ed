/*
 * Builds and runs the upgrade shop screen. The constructor loads the layout, sets the map's screen
 * state to the shop, and creates the header, footer, caption, gem count, tab strip and the first
 * tab's plates. BuildPlates rebuilds the HUDUpgradePlate list for one section under mList, one
 * plate every kPlateSpacing. Scrolling moves mList up by ScrollRange times a 0 to 1 position kept
 * in the scroll bar. The mouse handlers share mDragState so that a release ending a drag never
 * reaches a buy button. The caption and gem texts hang on the root board's layer, and the
 * destructor takes them off again.
 */
#include "Game/Hud/HUDShopWindow.h"

#include "Core/Base/Delegate.h"
#include "Core/Base/DeleteAll.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Sound/SoundTags.h"
#include "Framework/Layer/ImageLayer.h"
#include "Framework/Layer/TextLayer.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Data/NQUpgrade.h"
#include "Game/Data/NQUpgradeTable.h"
#include "Game/Game.h"
#include "Game/GameSounds.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUD.h"
#include "Game/Hud/HUDScrollBar.h"
#include "Game/Hud/HUDTabStrip.h"
#include "Game/Hud/HUDUpgradePlate.h"
#include "Game/Hud/LayerFonts.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"
#include "Game/Level/TextFit.h"
#include "Game/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr float kCaptionWidth = 429.0f;
constexpr float kGemsWidth = 200.0f;
// The caption sits this much above its rectangle's corner.
constexpr float kCaptionLift = 10.0f;
constexpr float kButtonScale = 1.0f;
// Without header or footer the list reaches the screen's edges.
constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
// A dialog of the shop's own: the dispatcher knows it by the screen state.
constexpr int32_t kResetDialogId = -1;

using FooterHook = base::MemberDelegate2<HUDShopWindow, render::Graphics*, layer::Layer*, HVResultEnum>;

// Null without a game or root board; the constructor then leaves the caption and gem texts off the
// root layer.
layer::Layer* RootBoardLayer()
{
    Game* game = Game::Get();
    return game && game->GetRootBoard() ? game->GetRootBoard()->GetRootLayer() : nullptr;
}

// The caller gives the centre point; the text is centred both ways in a box of the given width.
layer::TextLayer* MakeText(const std::wstring& text, float width, float x, float y)
{
    auto* layer =
        new layer::TextLayer(LayerFont(GameWindow::kFontLarge), text, width, 0.0f, textlayout::kCentredBox, true);
    layer->SetAlignment(textlayout::kAlignCentre, textlayout::kAlignCentre);
    layer->SetPosition(x, y, 0.0f);
    return layer;
}

// A button the layout lacks is skipped without effect.
void SetButtonShown(HUDWindow& window, const wchar_t* name, bool shown)
{
    if (NQButtonFrame* button = window.FindButton(name))
        button->mShown = shown ? 1 : 0;
}

// Empty without a map or upgrade table, so every tab then counts zero upgrades and builds no
// plates.
std::vector<NQUpgrade*> Section(int section)
{
    std::vector<NQUpgrade*> upgrades;
    const NQMap* map = Game::GetMap();
    if (map && map->mUpgradeTable)
        map->mUpgradeTable->GetSection(section, upgrades);
    return upgrades;
}
} // namespace

// Uses the same IsAvailable(true) test that BuildPlates uses, so a tab is enabled exactly when it
// would build at least one plate.
int CountAvailableUpgrades(int section)
{
    const std::vector<NQUpgrade*> upgrades = Section(section);
    return int(std::count_if(upgrades.begin(), upgrades.end(),
                             [](const NQUpgrade* upgrade) { return upgrade->IsAvailable(true); }));
}

HUDShopWindow::HUDShopWindow(bool fromLevel) : mFromLevel(fromLevel ? 1 : 0)
{
    LoadLayout(kLayout);
    // Back to the menu from a menu; on with the game after a level.
    SetButtonShown(*this, L"back_ac", !fromLevel);
    SetButtonShown(*this, L"return_ac", fromLevel);

    NQMap* map = Game::GetMap();
    if (map)
        map->mScreenState = screen::kShop;
    if (Game* game = Game::Get(); game && game->GetRootBoard())
        SetFont(game->GetRootBoard()->GetFont(GameWindow::kFontLarge));
    SetText(kCaptionSlot, LocalText(L"shop"));

    mCurrentTab = 0;
    mList = new layer::Layer;

    std::vector<std::wstring> names;
    std::vector<bool> enabled;
    // One name and one enabled flag per tab, in tab order.
    for (int i = 0; i < kTabCount; ++i)
    {
        names.push_back(L"shop_tab_" + std::to_wstring(i));
        enabled.push_back(CountAvailableUpgrades(i) > 0);
    }
    // Created before BuildPlates, which resets the scroll bar and shows or hides its root.
    mScrollBar = new HUDScrollBar(mLayoutContainer);

    mHeader = new layer::ImageLayer;
    InitImageLayerFromContainer(mHeader, mLayoutContainer, L"back_header", 0.0f, 0.0f);
    mFooter = new layer::ImageLayer;
    InitImageLayerFromContainer(mFooter, mLayoutContainer, L"back_footer", 0.0f, 0.0f);

    const base::ImageInfo* caption = FindContainerImage(mLayoutContainer, L"text/caption");
    // The caption uses the layout rectangle's corner lifted by kCaptionLift, or the origin when
    // the layout has no caption rectangle.
    mCaption = MakeText(LocalText(L"shop"), kCaptionWidth, caption ? caption->x : 0.0f,
                        caption ? caption->y - kCaptionLift : 0.0f);
    const base::ImageInfo* gems = FindContainerImage(mLayoutContainer, L"text/gems");
    // Centred in its layout rectangle: a rectangle at x 700 with w 120 puts the centre at x 760.
    mGems = MakeText(std::wstring(), kGemsWidth, gems ? gems->x + gems->w / 2.0f : 0.0f,
                     gems ? gems->y + gems->h / 2.0f : 0.0f);
    // The width that SetGemText shrinks the count to.
    mGemsWidth = gems ? gems->w : kGemsWidth;
    SetListArea();
    SetGemText();
    // Above every HUD window.
    if (layer::Layer* root = RootBoardLayer())
    {
        root->AddChild(mCaption);
        root->AddChild(mGems);
    }

    // The shown buttons are painted again after the footer image; the destructor clears this hook
    // before deleting the footer.
    mFooterHook.Assign(new FooterHook(this, &HUDShopWindow::DrawFooterButtons));
    mFooter->SetPostDrawHook(mFooterHook);

    mTabStrip = new HUDTabStrip(mLayoutContainer, names, enabled);
    BuildPlates(0);
    // Returns at once unless the gem count changed since the first call.
    SetGemText();
    SetButtonShown(*this, L"gem_shop", false);
}

HUDShopWindow::~HUDShopWindow()
{
    // Plates go first; their layers are children of mList, which is deleted last.
    for (HUDUpgradePlate* plate : mPlates)
        delete plate;
    mPlates.clear();
    // Taken off the root layer before deletion, so the root keeps no pointer to freed layers.
    DetachLayerFromParent(mCaption);
    DetachLayerFromParent(mGems);
    base::DeleteAndNull(mCaption);
    base::DeleteAndNull(mGems);
    mFooter->SetPostDrawHook(base::DelegateHandle());
    base::DeleteAndNull(mFooter);
    base::DeleteAndNull(mHeader);
    base::DeleteAndNull(mTabStrip);
    base::DeleteAndNull(mScrollBar);
    base::DeleteAndNull(mList);
}

bool HUDShopWindow::IsBlocked() const
{
    const NQMap* map = Game::GetMap();
    const HUD* hud = HUD::Of(map);
    return hud && hud->mBlockShop != 0;
}

void HUDShopWindow::SetGemText()
{
    const NQMap* map = Game::GetMap();
    // 0 is shown when there is no map or economy.
    const std::wstring text = std::to_wstring(map && map->mEconomy ? map->mEconomy->mGems : 0);
    if (text == mGems->GetText())
        return; // measured already
    mGems->SetText(text);
    // One line whatever the count: wider than its box it would wrap before it shrinks.
    const float width = textfit::Width(mGems->GetFont().Get(), text);
    render::TextLayout layout = mGems->GetLayout();
    // The wrap width is never smaller than the measured width rounded up, so the count stays on
    // one line.
    layout.wrapWidth = std::max(kGemsWidth, std::ceil(width));
    mGems->SetLayout(layout);
    const float fit = textfit::ShrinkToFit(width, mGemsWidth);
    mGems->SetScale(fit, fit, 1.0f);
}

void HUDShopWindow::SetListArea()
{
    // Between the header's bottom and the footer's top, as wide as the header.
    const base::ImageInfo* header = FindContainerImage(mLayoutContainer, L"back_header");
    const base::ImageInfo* footer = FindContainerImage(mLayoutContainer, L"back_footer");
    const float top = header ? header->y + header->h : 0.0f;
    // Without a footer the list reaches the screen's bottom, and without a header it starts at the
    // top and spans the full width. The height is 0 when the footer starts above the header's
    // bottom.
    const float bottom = footer ? footer->y : kScreenHeight;
    mListRect[0] = header ? header->x : 0.0f;
    mListRect[1] = top;
    mListRect[2] = header ? header->w : kScreenWidth;
    mListRect[3] = std::max(0.0f, bottom - top);
}

float HUDShopWindow::ScrollRange() const
{
    if (mPlates.empty())
        return 0.0f;
    // With top 200, six plates and a plate height of 90, the last bottom is 200 + 5 * 99 + 90 =
    // 785. For a list from 180 of height 420, the range is 785 - 600 = 185.
    const float lastBottom = mPlateTop + float(mPlates.size() - 1) * kPlateSpacing + mPlateHeight;
    return std::max(0.0f, lastBottom - (mListRect[1] + mListRect[3]));
}

void HUDShopWindow::ShowScrolling(bool shown)
{
    mScrollBar->mRoot->mVisible = shown;
    SetButtonShown(*this, L"down_in", shown);
    SetButtonShown(*this, L"up_in", shown);
}

void HUDShopWindow::BuildPlates(int tab)
{
    while (!mPlates.empty())
    {
        // The old plates are freed before the reset, so a new tab always starts scrolled to the
        // top.
        delete mPlates.front();
        mPlates.erase(mPlates.begin());
    }
    mScrollBar->Reset();
    mList->SetPosition(0.0f, 0.0f, 0.0f);

    const base::ImageInfo* origin = FindContainerImage(mLayoutContainer, HUDUpgradePlate::kPlatePicture);
    const float x = origin ? origin->x : 0.0f;
    const float y = origin ? origin->y : 0.0f;
    mPlateTop = y;
    // Without the plate picture, plates start at the origin and a plate counts as one spacing
    // high.
    mPlateHeight = origin ? origin->h : kPlateSpacing;
    float offset = 0.0f;
    for (NQUpgrade* upgrade : Section(tab))
    {
        // Skipped upgrades leave no gap, because the offset grows only for built plates.
        if (!upgrade->IsAvailable(true))
            continue;
        auto* plate = new HUDUpgradePlate(mLayoutContainer, upgrade);
        plate->mPlate->SetPosition(x, y + offset, 0.0f);
        mList->AddChild(plate->mPlate);
        mPlates.push_back(plate);
        offset += kPlateSpacing;
    }
    // Five or more plates bring the scroll bar and both arrow buttons.
    ShowScrolling(int(mPlates.size()) > kPlatesWithoutScrollBar);
}

void HUDShopWindow::ScrollTo(float position)
{
    // Position 0 leaves the list in place and 1 lifts it by the whole range: a range of 185 at 0.5
    // moves it to -92.5.
    mList->SetPosition(0.0f, -ScrollRange() * position, 0.0f);
}

std::wstring HUDShopWindow::Click(int x, int y)
{
    // The tutorial keeps the player on the buy buttons.
    if (IsBlocked())
        return std::wstring();
    const std::wstring name = HUDWindow::Click(x, y);
    // Each arrow moves a quarter of the range, clamped: 0.9 plus a step down gives 1.0. The empty
    // answer tells the caller nothing else was clicked.
    if (name == L"down_in" || name == L"up_in")
    {
        const float step = name == L"down_in" ? kScrollStep : -kScrollStep;
        const float position = std::clamp(mScrollBar->mPosition + step, 0.0f, 1.0f);
        ScrollTo(position);
        mScrollBar->mPosition = position;
        mScrollBar->SyncSlider();
        return std::wstring();
    }
    if (name == L"gem_shop")
        return mFromLevel ? L"gem_shop1" : L"gem_shop0";
    if (name == L"reset_premium_points")
    {
        NQMap* map = Game::GetMap();
        if (map && map->mHud)
            map->mHud->ShowModalDialog(LocalText(L"reset_upgrades_title"), LocalText(L"reset_upgrades_message"),
                                       kResetDialogId);
        if (map)
            map->mScreenState = screen::kResetUpgrades;
    }
    return name;
}

void HUDShopWindow::OnMouseDown(int x, int y)
{
    // A press in the scroll column arms a drag even while the shop is blocked.
    if (x >= kScrollColumnLeft && x <= kScrollColumnRight && y >= kScrollColumnTop && y <= kScrollColumnBottom)
        mDragState = kPressedInScrollColumn;
    if (!IsBlocked())
    {
        mScrollBar->OnMouseDown(x, y);
        const int tab = mTabStrip->HitTest(x, y);
        // A negative hit means no tab. A tab hit rebuilds the plates before they get the press.
        if (tab >= 0)
        {
            mCurrentTab = tab;
            k2::SoundTags::Instance()->Play(sounds::kClick);
            BuildPlates(tab);
        }
    }
    for (HUDUpgradePlate* plate : mPlates)
        plate->OnMouseDown(x, y);
    // Every plate is refreshed after each press, whatever it hit.
    for (HUDUpgradePlate* plate : mPlates)
        plate->Refresh();
}

void HUDShopWindow::OnMouseMove(int x, int y)
{
    for (HUDUpgradePlate* plate : mPlates)
        plate->OnMouseMove(x, y);
    for (NQButtonFrame* button : mButtons)
        button->HitTest(x, y);
    // Only with more than three plates. A press armed in the column becomes a drag on the first
    // move.
    if (int(mPlates.size()) > kShownPlates)
    {
        if (mDragState > kNoDrag)
            mDragState = kDragging;
        mScrollBar->OnMouseMove(x, y);
        // The list follows only while the scroll bar reports its slider held.
        if (mScrollBar->mGrab == HUDScrollBar::kHeld)
            ScrollTo(mScrollBar->mPosition);
    }
    mTabStrip->OnMouseMove(x, y);
}

void HUDShopWindow::OnMouseUp(int x, int y)
{
    // A release that ends a drag of the list buys nothing.
    if (mDragState != kDragging)
    {
        for (HUDUpgradePlate* plate : mPlates)
            plate->OnMouseUp(x, y);
    }
    mScrollBar->OnMouseUp(x, y);
    // Reset after every release, so the next press starts fresh.
    mDragState = kNoDrag;
}

void HUDShopWindow::OnMouseWheel(int delta)
{
    if (int(mPlates.size()) <= kPlatesWithoutScrollBar)
        return;
    // A delta of 1024 covers the whole range, and a positive delta scrolls toward the top: 0.5
    // with a delta of 256 gives 0.25.
    const float position = std::clamp(mScrollBar->mPosition - float(delta) / kWheelRange, 0.0f, 1.0f);
    mScrollBar->mPosition = position;
    ScrollTo(position);
    mScrollBar->SyncSlider();
}

void HUDShopWindow::Update(float dt)
{
    // The window's own clock does not run here.
    for (NQButtonFrame* button : mButtons)
        button->Update(dt);
    mTabStrip->Update(dt);
    for (HUDUpgradePlate* plate : mPlates)
        plate->Update(dt);
    // Checked every frame; the count is re-laid out only when it changes.
    SetGemText();
}

void HUDShopWindow::Draw(render::Graphics* graphics)
{
    // The base window is drawn even when graphics is null; only the shop's own parts need it.
    HUDWindow::Draw(graphics);
    if (!graphics)
        return;
    // Plates scrolled past the list's edges show nothing above the header or below the footer.
    graphics->SetScissorRect(mListRect);
    mList->Render(graphics);
    graphics->ResetScissor();
    // The scroll bar, header and footer are drawn after the clipped list, so they cover its edges;
    // the tab strip goes on top.
    mScrollBar->Draw(graphics);
    mHeader->Render(graphics);
    mFooter->Render(graphics);
    mTabStrip->Draw(graphics);
}

HVResultEnum HUDShopWindow::DrawFooterButtons(render::Graphics* graphics, layer::Layer*)
{
    // Only shown buttons are drawn, and the hook always reports HV_OK.
    for (NQButtonFrame* button : mButtons)
    {
        if (button->mShown)
            button->Draw(graphics, kButtonScale);
    }
    return HV_OK;
}

void HUDShopWindow::Refresh()
{
    for (HUDUpgradePlate* plate : mPlates)
        plate->Refresh();
}

int HUDShopWindow::PartAt(int x, int y)
{
    // The first plate whose buy button is hit wins: the third plate answers 1002.
    for (size_t i = 0; i < mPlates.size(); ++i)
    {
        if (mPlates[i]->HitTestBuy(x, y))
            return kBuyPartBase + int(i);
    }
    return HUDWindow::PartAt(x, y);
}

std::wstring HUDShopWindow::ShownChoices() const
{
    // The base choices, a "tab N" line, then one line per plate in list order.
    std::wstring choices = HUDWindow::ShownChoices() + L"tab " + std::to_wstring(mCurrentTab) + L'\n';
    for (const HUDUpgradePlate* plate : mPlates)
        choices += plate->Offer() + L'\n';
    return choices;
}
