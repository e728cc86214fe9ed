#pragma once

// Fitting one line of text into a width: measuring it in a font, the scale
// that shrinks it to the room, and cutting it with an ellipsis.
#include <string>

namespace render
{
class Font;
}

namespace textfit
{
// The width of the text on one line; 0 without a font.
float Width(render::Font* font, const std::wstring& text);
// The box the text takes, all its lines; 0 x 0 without a font.
void Measure(render::Font* font, const std::wstring& text, float& width, float& height);
// 1 when the width fits the room (or the room is none), else room / width.
float ShrinkToFit(float width, float room);
// The text, or its longest front followed by an ellipsis, that fits the room
// between the prefix and the suffix on one line; the whole text when it fits
// or when it cannot be measured.
std::wstring CutToFit(render::Font* font, const std::wstring& text, float room, const std::wstring& prefix = {},
                      const std::wstring& suffix = {});
// The longest end of the text that fits the room: what a field scrolled to
// its end shows.
std::wstring TailToFit(render::Font* font, const std::wstring& text, float room);
} // namespace textfit
