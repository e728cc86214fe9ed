#pragma once

// White text over the map reads on grass and snow alike with a dark rim: the
// text drawn first in a dark colour at eight places around its own.
#include <functional>

namespace render
{
class Graphics;
}

namespace textrim
{
constexpr float kColour[4] = {0.1f, 0.07f, 0.04f, 1.0f};
constexpr float kWidth = 2.0f;

// Sets the rim's colour and calls draw (dx, dy) for each place around the
// text; the caller sets the text's own colour afterwards.
void DrawRim(render::Graphics* graphics, const std::function<void(float dx, float dy)>& draw);
} // namespace textrim
