/*
 * Measures a line by letting a font's text record write its width and height out, and builds on
 * that width a shrink scale and two ways of cutting text to fit. CutToFit drops characters from
 * the end and adds an ellipsis; TailToFit drops them from the front with no ellipsis. Both measure
 * once for each length they try.
 */
#include "Game/Level/TextFit.h"

#include "Core/Render/DrawTextParam.h"
#include "Core/Render/Font.h"

namespace textfit
{
namespace
{
constexpr wchar_t kEllipsis = L'\u2026';
// Fonts without the ellipsis character get three full stops.
constexpr const wchar_t* kDots = L"...";

std::wstring Ellipsis(render::Font* font)
{
    // Uses the single ellipsis glyph when the font has one, else three dots.
    return font->HasGlyph(kEllipsis) ? std::wstring(1, kEllipsis) : std::wstring(kDots);
}
} // namespace

float Width(render::Font* font, const std::wstring& text)
{
    float width = 0.0f;
    float height = 0.0f;
    Measure(font, text, width, height);
    return width;
}

void Measure(render::Font* font, const std::wstring& text, float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    // A null font or empty text gives 0 x 0 without making a record.
    if (!font || text.empty())
        return;
    // The record measures when it goes out of scope.
    auto record = font->Text(text);
    record->SetWidthOut(&width);
    record->SetHeightOut(&height);
}

float ShrinkToFit(float width, float room)
{
    // A width of 200 in a room of 150 gives 0.75; a room of zero or less gives 1, so the scale is
    // never zero, negative or a division by zero.
    if (width <= room || room <= 0.0f)
        return 1.0f;
    return room / width;
}

std::wstring CutToFit(render::Font* font, const std::wstring& text, float room, const std::wstring& prefix,
                      const std::wstring& suffix)
{
    if (!font || Width(font, prefix + text + suffix) <= room)
        return text;
    const std::wstring ellipsis = Ellipsis(font);
    // Each try keeps kept - 1 characters: for "abc" it tries "ab…", then "a…", then "…".
    for (size_t kept = text.size(); kept > 0; --kept)
    {
        const std::wstring cut = text.substr(0, kept - 1) + ellipsis;
        if (Width(font, prefix + cut + suffix) <= room)
            return cut;
    }
    // Reached only when even the lone ellipsis is too wide, and returned anyway.
    return ellipsis;
}

std::wstring TailToFit(render::Font* font, const std::wstring& text, float room)
{
    if (!font)
        return text;
    size_t start = 0;
    // Can end with start at the text's size, giving an empty string.
    while (start < text.size() && Width(font, text.substr(start)) > room)
        ++start;
    return text.substr(start);
}
} // namespace textfit
