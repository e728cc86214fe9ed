/*
 * Stateless gameplay helpers: a random point in a ring, a conversion from maths angles to sprite
 * angles, float clamps, a saturating int32 add and a reset of a boost record. Only
 * RandomPointInRing touches shared state, through its two math::Random draws.
 */
#include "Game/Units/GameMath.h"

#include "Core/Math/MathFunctions.h"
#include "Game/Data/NQUnitProto.h"

#include <cstdint>
#include <limits>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kThreeQuarterTurn = 270.0f;
} // namespace

CurvePoint RandomPointInRing(float centerX, float centerY, float outerRadius, float innerRadius)
{
    // kFullTurn * kPi / kHalfTurn is 2π, so the draw is used as a fraction of a full turn, in
    // radians.
    const float angle = math::Random(0) * gamemath::kFullTurn * kPi / gamemath::kHalfTurn;
    const float radius = innerRadius + math::Random(0) * (outerRadius - innerRadius);
    return {centerX + math::Cos(angle) * radius, centerY + math::Sin(angle) * radius};
}

float ToSpriteAngle(float degrees)
{
    // Subtracts a quarter turn, wrapping below it: 120 gives 30, while 45 gives 45 + 270 = 315.
    return degrees >= gamemath::kQuarterTurn ? degrees - gamemath::kQuarterTurn : degrees + kThreeQuarterTurn;
}

float ClampNonNegative(float value) { return value < 0.0f ? 0.0f : value; }

float MinFloat(float a, float b) { return a > b ? b : a; }

int32_t AddSaturated(int32_t a, int32_t b)
{
    // The sum is formed in 64 bits, where two int32 values cannot overflow; INT32_MAX + 1 then
    // returns INT32_MAX.
    const int64_t sum = int64_t(a) + b;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

void ClearBoostValues(NQUnitProto& boost)
{
    boost.strength = 0.0f;
    boost.cooldown = 0.0f;
    boost.r = 0.0f;
}
