/*
 * Reads an envelope's keys from a stream and evaluates the curve at a given time. Evaluate first
 * handles a time outside the key range by the pre- or post-behaviour: reset, constant and linear
 * answer at once, while repeat, oscillate and offset fold the time back into the range and may add
 * an offset. It then picks the interval holding the time and blends its two keys by the shape of
 * the later key. Outgoing and Incoming give the tangents at the interval's ends from the
 * neighbouring keys. Bezier2D solves the handle curve for its parameter by bisection, then
 * evaluates the value at that parameter.
 */
#include "Framework/Animation/Envelope.h"

#include "Framework/Lightwave/StreamFields.h"

#include <cmath>
#include <cstddef>

namespace animation
{
namespace
{
// A time this close past a key still belongs to the interval ending there.
constexpr float kIntervalTolerance = 2e-4f;
// How close the handle curve's time must come to the asked time before bisection stops.
constexpr float kBisectionTolerance = 1e-4f;
// A handle time at or below this counts as flat, and its value is multiplied by kSteepHandleFactor
// instead of being divided by the handle time.
constexpr float kFlatHandle = 1e-5f;
constexpr float kSteepHandleFactor = 100000.0f;
// Enough for float precision; a time outside the handle curve would
// otherwise halve for ever.
constexpr int kMaxHalvings = 64;

// Zero denominators (keys sharing a time) give 0 rather than inf or NaN.
float Ratio(float numerator, float denominator) { return denominator != 0.0f ? numerator / denominator : 0.0f; }

// The tangent leaving key0, chosen by key0's shape. It is scaled by r, the interval's share of the
// span from prev to key1, so tangents stay comparable over unequal intervals. With keys at 0, 1
// and 3 (prev, key0, key1), r = 2/3. With no prev, r is 1.
float Outgoing(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* prev)
{
    const float d = key1.value - key0.value;
    const float r = prev ? Ratio(key1.time - key0.time, key1.time - prev->time) : 1.0f;
    switch (key0.shape)
    {
    case kShapeTCB:
    {
        // The forward part of the tension, continuity and bias tangent, weighting the difference
        // to key1. Without a previous key it is the whole tangent.
        const float a = (1.0f - key0.p0) * (1.0f - key0.p1) * (1.0f - key0.p2) * d;
        if (!prev)
            return a;
        return r * ((1.0f - key0.p0) * (1.0f + key0.p1) * (1.0f + key0.p2) * (key0.value - prev->value) + a);
    }
    case kShapeHermite:
    case kShapeBezier:
        // Hermite and Bezier keys store the outgoing tangent directly in p1.
        return prev ? r * key0.p1 : key0.p1;
    case kShapeLinear:
        return prev ? r * (key0.value - prev->value + d) : d;
    case kShapeBezier2D:
    {
        // The handle's slope in value per interval: p3 / p2 times the interval's length.
        const float span = key1.time - key0.time;
        if (std::fabs(key0.p2) <= kFlatHandle)
            return key0.p3 * span * kSteepHandleFactor;
        return key0.p3 * span / key0.p2;
    }
    default:
        return 0.0f;
    }
}

// The tangent arriving at key1, chosen by key1's shape. It mirrors Outgoing: s is the interval's
// share of the span from key0 to next, the signs of continuity and bias are swapped, and p0 and p1
// give the incoming handle.
float Incoming(const EnvelopeKey& key0, const EnvelopeKey& key1, const EnvelopeKey* next)
{
    const float d = key1.value - key0.value;
    const float s = next ? Ratio(key1.time - key0.time, next->time - key0.time) : 1.0f;
    switch (key1.shape)
    {
    case kShapeTCB:
    {
        const float b = (1.0f - key1.p0) * (1.0f - key1.p1) * (1.0f + key1.p2) * d;
        if (!next)
            return b;
        return s * ((1.0f - key1.p0) * (1.0f + key1.p1) * (1.0f - key1.p2) * (next->value - key1.value) + b);
    }
    case kShapeHermite:
    case kShapeBezier:
        return next ? s * key1.p0 : key1.p0;
    case kShapeLinear:
        return next ? s * (next->value - key1.value + d) : d;
    case kShapeBezier2D:
    {
        const float span = key1.time - key0.time;
        if (std::fabs(key1.p0) <= kFlatHandle)
            return key1.p1 * span * kSteepHandleFactor;
        return key1.p1 * span / key1.p0;
    }
    default:
        return 0.0f;
    }
}

// A cubic Bezier through control values a, b, c and e, written as a polynomial and evaluated by
// Horner's rule. For example, u = 0 gives a and u = 1 gives e.
float Bezier(float a, float b, float c, float e, float u)
{
    const float k1 = 3.0f * (b - a);
    const float k2 = 3.0f * (c - b) - k1;
    const float k3 = e - a - k1 - k2;
    return ((k3 * u + k2) * u + k1) * u + a;
}

// Finds by bisection the parameter u at which the handle curve's time reaches the asked time, then
// returns the value curve at that u. Key0's outgoing handle is used only if key0 is itself a 2D
// Bezier key. Otherwise the control point sits a third of the interval along in time and p1 / 3 up
// in value. kMaxHalvings caps the search when no u matches.
float Bezier2D(const EnvelopeKey& key0, const EnvelopeKey& key1, float time)
{
    const bool handle0 = key0.shape == kShapeBezier2D;
    const float x1 = handle0 ? key0.time + key0.p2 : key0.time + (key1.time - key0.time) / 3.0f;
    const float x2 = key1.time + key1.p0;
    float low = 0.0f;
    float high = 1.0f;
    float u = 0.5f;
    for (int i = 0; i < kMaxHalvings; ++i)
    {
        const float x = Bezier(key0.time, x1, x2, key1.time, u);
        if (std::fabs(time - x) <= kBisectionTolerance)
            break;
        if (x > time)
            high = u;
        else
            low = u;
        u = (low + high) * 0.5f;
    }
    const float y1 = handle0 ? key0.value + key0.p3 : key0.value + key0.p1 / 3.0f;
    const float y2 = key1.value + key1.p1;
    return Bezier(key0.value, y1, y2, key1.value, u);
}

// Moves time into [first, last] and gives the whole cycles removed. Counts
// stay floating point: they may be negative, huge or not finite.
float Wrap(float& time, const EnvelopeKey& first, const EnvelopeKey& last)
{
    // For keys at 1 and 3 and time 8: length 2, cycles = floor(7 / 2) = 3, and time becomes 2.
    const float length = last.time - first.time;
    if (length == 0.0f)
    {
        time = first.time;
        return 0.0f;
    }
    const float cycles = std::floor((time - first.time) / length);
    time -= cycles * length;
    return cycles;
}

// fmod keeps the sign of cycles, so -1 gives -1 and counts as odd. A non-finite count gives NaN,
// which also compares unequal to 0.
bool IsOdd(float cycles) { return std::fmod(cycles, 2.0f) != 0.0f; }

// The behaviours that move time into the key range; the others leave it.
void ApplyBehaviour(int32_t behaviour, const EnvelopeKey& first, const EnvelopeKey& last, float& time, float& offset)
{
    switch (behaviour)
    {
    case kBehaviourRepeat:
        Wrap(time, first, last);
        return;
    case kBehaviourOscillate:
        // Mirrored about the middle of the key range.
        if (IsOdd(Wrap(time, first, last)))
            time = first.time + last.time - time;
        return;
    // Each removed cycle adds the rise from the first to the last value, so the curve climbs in
    // whole steps.
    case kBehaviourOffset:
        offset = Wrap(time, first, last) * (last.value - first.value);
        return;
    default:
        return;
    }
}
} // namespace

HVResultEnum Envelope::Read(base::Stream& stream)
{
    uint32_t count;
    // The count is bounded by kMaxKeys and by the bytes left before resize, so a corrupt count
    // allocates nothing.
    if (!lightwave::ReadUInt32(stream, count) || !lightwave::ReadInt32(stream, preBehaviour) ||
        !lightwave::ReadInt32(stream, postBehaviour) || count > kMaxKeys ||
        !lightwave::CountFits(stream, count, EnvelopeKey::kFileSize))
        return HV_FAIL;
    keys.resize(count);
    // A bad key stops the read with the vector already resized, and the caller gets HV_FAIL.
    for (EnvelopeKey& key : keys)
        if (!key.Read(stream))
            return HV_FAIL;
    return HV_OK;
}

// Returns 0 with no keys and the single value with one key. Otherwise the behaviours come first,
// then the interval blend, and offset is added to every blended result.
float Envelope::Evaluate(const Envelope& envelope, float time)
{
    const std::vector<EnvelopeKey>& keys = envelope.keys;
    const size_t count = keys.size();
    if (count == 0)
        return 0.0f;
    if (count == 1)
        return keys[0].value;

    const EnvelopeKey& first = keys.front();
    const EnvelopeKey& last = keys.back();
    float offset = 0.0f;

    if (time < first.time)
    {
        switch (envelope.preBehaviour)
        {
        case kBehaviourReset:
            return 0.0f;
        case kBehaviourConstant:
            return first.value;
        case kBehaviourLinear:
            // Continues the first interval's starting slope. Its outgoing tangent is per interval,
            // so dividing by the interval's length gives value per second.
            return first.value +
                   (time - first.time) * Ratio(Outgoing(first, keys[1], nullptr), keys[1].time - first.time);
        default:
            ApplyBehaviour(envelope.preBehaviour, first, last, time, offset);
        }
    }
    else if (time > last.time)
    {
        // Always valid here, because at least two keys remain after the early returns.
        const EnvelopeKey& before = keys[count - 2];
        switch (envelope.postBehaviour)
        {
        case kBehaviourReset:
            return 0.0f;
        case kBehaviourConstant:
            return last.value;
        case kBehaviourLinear:
            return last.value + (time - last.time) * Ratio(Incoming(before, last, nullptr), last.time - before.time);
        default:
            ApplyBehaviour(envelope.postBehaviour, first, last, time, offset);
        }
    }

    // The last interval is the default, for a time still past every key when the behaviour did not
    // move it. In that case found stays false, so prev and next stay null.
    size_t index = count - 2;
    bool found = false;
    for (size_t i = 0; i + 1 < count; ++i)
    {
        // A time up to kIntervalTolerance past a key still picks the interval that ends at that
        // key.
        if (keys[i + 1].time >= time - kIntervalTolerance)
        {
            index = i;
            found = true;
            break;
        }
    }
    const EnvelopeKey& key0 = keys[index];
    const EnvelopeKey& key1 = keys[index + 1];
    const EnvelopeKey* prev = found && index > 0 ? &keys[index - 1] : nullptr;
    const EnvelopeKey* next = found && index + 2 < count ? &keys[index + 2] : nullptr;

    if (time == key0.time)
        return key0.value + offset;
    if (time == key1.time)
        return key1.value + offset;
    const float span = key1.time - key0.time;
    // Keys sharing a time (or out of order) leave no interval to blend over.
    if (!(span > 0.0f))
        return key1.value + offset;

    const float t = (time - key0.time) / span;
    // The later key's shape decides how the interval blends.
    switch (key1.shape)
    {
    case kShapeTCB:
    case kShapeHermite:
    case kShapeBezier:
    {
        // Hermite basis functions: h1 and h2 weigh the values, and h3 and h4 weigh the tangents.
        // For example, t = 0.5 gives h1 = h2 = 0.5, h3 = 0.125 and h4 = -0.125.
        const float t2 = t * t;
        const float t3 = t2 * t;
        const float h2 = 3.0f * t2 - 2.0f * t3;
        const float h1 = 1.0f - h2;
        const float h3 = t3 - 2.0f * t2 + t;
        const float h4 = t3 - t2;
        return h1 * key0.value + h2 * key1.value + h3 * Outgoing(key0, key1, prev) +
               h4 * Incoming(key0, key1, next) + offset;
    }
    case kShapeLinear:
        return key0.value + t * (key1.value - key0.value) + offset;
    // A stepped key holds the earlier value until the interval ends.
    case kShapeStepped:
        return key0.value + offset;
    case kShapeBezier2D:
        return Bezier2D(key0, key1, time) + offset;
    default:
        // An unknown shape yields only the offset.
        return offset;
    }
}
} // namespace animation
