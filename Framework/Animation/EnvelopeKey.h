#pragma once

// One key of an envelope, as the 36 bytes of the file hold it.
#include <cstdint>

namespace base
{
class Stream;
}

namespace animation
{
enum KeyShape : int32_t
{
    kShapeTCB = 0,
    kShapeHermite = 1,
    kShapeBezier = 2,
    kShapeLinear = 3,
    kShapeStepped = 4,
    kShapeBezier2D = 5,
};

struct EnvelopeKey
{
    static constexpr uint32_t kFileSize = 36;
    // An hour either way: far longer than any animation the game plays
    // (0.3 s), short enough that a frame's step still moves a clock there.
    static constexpr float kMaxTime = 3600.0f;
    // Far past any screen position, scale, angle or colour; the products of
    // tangents and handles stay finite.
    static constexpr float kMaxValue = 1.0e6f;

    float value = 0;
    float time = 0;
    int32_t shape = kShapeTCB;
    // TCB: tension, continuity, bias; Hermite and Bezier: incoming and
    // outgoing tangent; 2D Bezier: incoming and outgoing handle (time, value).
    float p0 = 0, p1 = 0, p2 = 0, p3 = 0;
    uint32_t unused[2] = {0, 0};

    // False on a short read, a time beyond kMaxTime or a value or parameter
    // beyond kMaxValue (NaN included).
    bool Read(base::Stream& stream);
};
} // namespace animation
