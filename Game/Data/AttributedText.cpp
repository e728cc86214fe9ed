/*
 * Splits a line into text chunks and picture chunks at the characters mapped to pictures, sums
 * their widths and draws them one after another in a row centred on the transform's origin. Chunks
 * are measured when they are built, so the font handle and the picture map must be set before
 * SetText.
 */
#include "Game/Data/AttributedText.h"

#include "Core/Math/Transform2D.h"
#include "Core/Render/Font.h"
#include "Core/Render/Graphics.h"
#include "Game/Data/AttributedChunk.h"

#include <algorithm>

AttributedText::~AttributedText()
{
    for (AttributedChunk* chunk : mChunks)
        delete chunk;
    mChunks.clear();
    mFont.Reset();
}

void AttributedText::AddInlineImage(wchar_t character, render::Image* picture) { mPictures[character] = picture; }

void AttributedText::SetText(const std::wstring& text)
{
    for (AttributedChunk* chunk : mChunks)
        delete chunk;
    mChunks.clear();
    mText = text;
    // Example: with '$' mapped, "12$5" gives the chunks "12", the picture and "5", while "12$"
    // ends with an empty text chunk.
    size_t start = 0;
    for (size_t i = 0; i < mText.size(); ++i)
    {
        const auto mapped = mPictures.find(mText[i]);
        if (mapped == mPictures.end())
            continue;
        if (i > start)
            mChunks.push_back(new AttributedStringChunk(mText.substr(start, i - start), mFont.Get()));
        mChunks.push_back(new AttributedImageChunk(mapped->second));
        start = i + 1;
    }
    mChunks.push_back(new AttributedStringChunk(mText.substr(start), mFont.Get()));
}

float AttributedText::GetWidth() const
{
    float width = 0.0f;
    for (const AttributedChunk* chunk : mChunks)
        width += chunk->mWidth;
    return width;
}

float AttributedText::GetHeight() const
{
    float height = 0.0f;
    for (const AttributedChunk* chunk : mChunks)
        height = std::max(height, chunk->mHeight);
    return height;
}

void AttributedText::Draw(render::Graphics* graphics, const math::Transform2D& transform)
{
    if (!graphics)
        return;
    math::Transform2D row = transform;
    const float scaleX = row.GetMatrix()[0];
    // Starting half the scaled width left of the origin centres the row: chunks 30 and 10 wide at
    // scale 2 start at -40, and the second chunk is placed at 20.
    float x = -GetWidth() * scaleX / 2.0f;
    // String chunks draw in the context's current font, so it is set here before any chunk draws.
    if (mFont)
        graphics->mFont = mFont.Get();
    for (AttributedChunk* chunk : mChunks)
    {
        math::Transform2D placed = transform;
        placed.Translate(x, 0.0f);
        chunk->Draw(graphics, placed);
        x += chunk->mWidth * scaleX;
    }
}
