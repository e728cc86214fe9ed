/*
 * One gem pack of the shop, found in the layout by its 1-based number. It has a button picture and
 * rectangle, a price picture for the map's language, a text place, an optional badge, and the
 * store product of its index. Contains tests an inset of the button rectangle. Draw scales every
 * picture and the text by mScale about the button's centre through the graphics' world transform,
 * then clears that transform at the end.
 */
#include "Game/Hud/HUDGemPack.h"

#include "Core/Base/Format.h"
#include "Core/Base/ImageInfo.h"
#include "Core/Purchase/Product.h"
#include "Core/Purchase/PurchaseSystem.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"
#include "Game/Data/ContainerImages.h"
#include "Game/Data/LocalStrings.h"
#include "Game/Game.h"
#include "Game/GameWindow.h"
#include "Game/Level/NQMap.h"
#include "Game/TextLayout.h"

namespace
{
std::wstring Numbered(const wchar_t* pattern, int n)
{
    // Fills the pattern's one number field, e.g. "button/b_%02d_in" with 3 gives "button/b_03_in".
    base::Format format(pattern);
    format % int32_t(n);
    return format.GetText();
}

void DrawInRect(render::Graphics* graphics, const render::Image* picture, const base::ImageInfo* rect)
{
    // A missing picture or rectangle just leaves that part out.
    if (!picture || !rect)
        return;
    const float dest[4] = {rect->x, rect->y, rect->w, rect->h};
    auto record = graphics->DrawImageInRect(*picture, dest);
}
} // namespace

HUDGemPack::HUDGemPack(file::ImageContainer* layout, int index) : mIndex(index)
{
    const int n = index + 1;
    const std::wstring button = Numbered(L"button/b_%02d_in", n);
    mButtonRect = FindContainerImage(layout, button);
    mButtonPicture = LoadContainerImage(layout, button);
    const NQMap* map = Game::GetMap();
    // Without a map the price pictures come from "en", so pack 1 uses "pricing/en/1".
    const std::wstring language = map ? map->mLanguage : std::wstring(L"en");
    const std::wstring price = L"pricing/" + language + Numbered(L"/%d", n);
    mPriceRect = FindContainerImage(layout, price);
    mPricePicture = LoadContainerImage(layout, price);
    mTextRect = FindContainerImage(layout, Numbered(L"text/b_%02d_text", n));
    // An index out of range keeps mProduct empty, so its id and price read as empty strings.
    if (index >= 0 && index < kGemPackCount)
        mProduct = purchase::PurchaseSystem::Instance()->FindProduct(GemPackProductIds[index]);
    // Only the pack at kBadgeIndex loads the "most popular" badge.
    if (index == kBadgeIndex)
    {
        mBadgeRect = FindContainerImage(layout, L"1/most_popular");
        mBadgePicture = LoadContainerImage(layout, L"1/most_popular");
    }
}

HUDGemPack::~HUDGemPack()
{
    // A picture's destructor gives its texture back.
    delete mButtonPicture;
    delete mPricePicture;
    delete mBadgePicture;
}

std::wstring HUDGemPack::GetPriceText() const
{
    return mProduct ? mProduct->price : std::wstring();
}

std::wstring HUDGemPack::GetProductId() const
{
    return mProduct ? mProduct->id : std::wstring();
}

bool HUDGemPack::Contains(int x, int y) const
{
    if (!mButtonRect)
        return false;
    const float inset = float(kActiveInset);
    const float px = float(x);
    const float py = float(y);
    const base::ImageInfo& r = *mButtonRect;
    // Left and top edges are inside, right and bottom outside. E.g. a rectangle at x 100 that is
    // 200 wide, with inset k, hits from 100 + k up to but not including 300 − k.
    return r.x + inset <= px && px < r.x + r.w - inset && r.y + inset <= py && py < r.y + r.h - inset;
}

void HUDGemPack::Draw(render::Graphics* graphics)
{
    if (!graphics || !mButtonRect)
        return;
    const float cx = mButtonRect->x + mButtonRect->w * 0.5f;
    const float cy = mButtonRect->y + mButtonRect->h * 0.5f;
    // Moving the centre to the origin, scaling and moving back scales the pack about its centre.
    // The transform lives in the pack because the graphics keeps only a pointer to it.
    mTransform.SetIdentity();
    mTransform.Translate(-cx, -cy, 0.0f);
    mTransform.Scale(mScale, mScale, 1.0f);
    mTransform.Translate(cx, cy, 0.0f);
    graphics->mWorldTransform = &mTransform;

    DrawInRect(graphics, mButtonPicture, mButtonRect);
    DrawInRect(graphics, mPricePicture, mPriceRect);
    DrawInRect(graphics, mBadgePicture, mBadgeRect);

    LocalStrings* strings = LocalStrings::Instance();
    std::wstring text;
    // While the store is busy with this product, the text shows progress instead of the price.
    if (mProduct && mProduct->busy)
        text = strings->Get(L"gemShopBuy_progress");
    else
    {
        base::Format format(strings->Get(L"gemShopBuyFor"));
        format % GetPriceText();
        text = format.GetText();
    }
    if (mTextRect)
    {
        // Set here rather than left over from the window's last text.
        if (Game* game = Game::Get(); game && game->GetRootBoard())
            graphics->mFont = game->GetRootBoard()->GetFont(GameWindow::kFontNormal).Get();
        math::Transform2D place;
        place.Translate(mTextRect->x + mTextRect->w * 0.5f, mTextRect->y + mTextRect->h * 0.5f);
        auto record =
            graphics->DrawTextBox(text, mTextRect->w, 0.0f, textlayout::kCentredBox, true).Transform(place);
        record->SetAlign(textlayout::kAlignCentre, textlayout::kAlignCentre);
    }
    // Cleared so that drawing after this pack is not scaled by it.
    graphics->mWorldTransform = nullptr;
}
