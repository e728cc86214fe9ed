/*
 * Draws a text's dark rim: it sets the rim colour once, then calls the caller's draw at eight
 * offsets around the text.
 */
#include "Game/Level/TextRim.h"

#include "Core/Render/Graphics.h"

namespace textrim
{
namespace
{
// The eight neighbours of the centre, which is left out; {1, -1} becomes (2, -2) at kWidth 2.
constexpr float kDirections[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
} // namespace

void DrawRim(render::Graphics* graphics, const std::function<void(float dx, float dy)>& draw)
{
    graphics->SetColor(kColour);
    for (const auto& direction : kDirections)
        draw(direction[0] * kWidth, direction[1] * kWidth);
}
} // namespace textrim
