/*
 * Measures a text run or a picture once, when the chunk is made, and draws it later at a given
 * transform, left aligned and vertically centred, so that a row can place chunks side by side by
 * their widths.
 */
#include "Game/Data/AttributedChunk.h"

#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Core/Render/Image.h"

namespace
{
constexpr int kLeft = 0;
constexpr int kCentre = 2;
} // namespace

AttributedStringChunk::AttributedStringChunk(const std::wstring& text, render::Font* font) : mText(text)
{
    if (!font)
        return;
    // Laid out with the font's default options and measured, not drawn.
    {
        // The record writes the measured width into mWidth through the pointer given to it, and
        // the block ends the record before the height is set.
        auto record = font->Text(mText);
        record->SetWidthOut(&mWidth);
    }
    if (!mText.empty())
        mHeight = font->GetLineHeight();
}

void AttributedStringChunk::Draw(render::Graphics* graphics, const math::Transform2D& transform)
{
    if (!graphics || mText.empty())
        return;
    auto record = graphics->DrawText(mText).Transform(transform);
    record->SetAlign(kLeft, kCentre);
}

AttributedImageChunk::AttributedImageChunk(render::Image* picture) : mPicture(picture)
{
    // A null picture leaves both sizes at 0, so the row gives it no room.
    mWidth = picture ? static_cast<float>(picture->GetWidth()) : 0.0f;
    mHeight = picture ? static_cast<float>(picture->GetHeight()) : 0.0f;
}

void AttributedImageChunk::Draw(render::Graphics* graphics, const math::Transform2D& transform)
{
    if (!graphics || !mPicture)
        return;
    auto record = graphics->DrawImage(*mPicture).Transform(transform);
    record->SetAnchor(kLeft, kCentre);
}
