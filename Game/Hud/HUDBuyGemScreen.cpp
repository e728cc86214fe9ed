/*
 * Builds the gem shop over its layout: one HUDGemPack per pack index, each hiding the layout's own
 * matching button, with the caption and the current gem count as texts. Each frame it refreshes
 * the count and eases every pack's scale toward its hover or rest size. Clicks go to the packs
 * first, then to the window.
 */
#include "Game/Hud/HUDBuyGemScreen.h"

#include "Core/Base/DeleteAll.h"
#include "Core/Base/Format.h"
#include "Core/Math/MathFunctions.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Data/NQButtonFrame.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Hud/HUDGemPack.h"
#include "Game/Level/NQLevelEconomy.h"
#include "Game/Level/NQMap.h"

HUDBuyGemScreen::HUDBuyGemScreen()
{
    LoadLayout(kLayout);
    for (int i = 0; i < kGemPackCount; ++i)
    {
        mPacks.push_back(new HUDGemPack(mLayoutContainer, i));
        // The pack takes the place of the layout's own button.
        base::Format name(L"b_%02d_in");
        name % int32_t(i + 1);
        if (NQButtonFrame* button = FindButton(name.GetText()))
            button->mShown = 0;
    }
    if (GameWindow* board = Game::GetBoard())
        SetFont(board->GetFont(GameWindow::kFontNormal));
    SetText(kCaptionSlot, LocalStrings::Instance()->Get(L"gemShopTitle"));
    Refresh();
}

HUDBuyGemScreen::~HUDBuyGemScreen()
{
    base::DeleteAll(mPacks);
}

void HUDBuyGemScreen::Refresh()
{
    const NQMap* map = Game::GetMap();
    // Without a map or an economy the title shows 0 gems.
    const int32_t gems = map && map->mEconomy ? map->mEconomy->mGems : 0;
    base::Format title(LocalStrings::Instance()->Get(L"gemShopTitle2"));
    title % gems;
    SetText(L"caption_gems", title.GetText());
}

void HUDBuyGemScreen::Update(float dt)
{
    HUDWindow::Update(dt);
    Refresh();
    for (HUDGemPack* pack : mPacks)
    {
        // Hover is set by OnMouseMove; here it only chooses the target scale.
        const float target = pack->mHovered ? HUDGemPack::kHoverScale : HUDGemPack::kRestScale;
        math::Approach(pack->mScale, dt * HUDGemPack::kScaleRate, target);
    }
}

void HUDBuyGemScreen::OnMouseMove(int x, int y)
{
    HUDWindow::OnMouseMove(x, y);
    for (HUDGemPack* pack : mPacks)
        pack->mHovered = pack->Contains(x, y) ? 1 : 0;
}

std::wstring HUDBuyGemScreen::Click(int x, int y)
{
    for (const HUDGemPack* pack : mPacks)
    {
        if (pack->Contains(x, y))
            return pack->GetProductId();
    }
    return HUDWindow::Click(x, y);
}

void HUDBuyGemScreen::Draw(render::Graphics* graphics)
{
    // Packs are drawn after the window, so they lie above it.
    HUDWindow::Draw(graphics);
    for (HUDGemPack* pack : mPacks)
        pack->Draw(graphics);
}
