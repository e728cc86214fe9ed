#include "Framework/Animation/EnvelopeKey.h"

#include "Framework/Lightwave/StreamFields.h"

#include <cmath>
#include <initializer_list>

namespace animation
{
bool EnvelopeKey::Read(base::Stream& stream)
{
    using lightwave::ReadFloat;
    if (!ReadFloat(stream, value) || !ReadFloat(stream, time) || !lightwave::ReadInt32(stream, shape) ||
        !ReadFloat(stream, p0) || !ReadFloat(stream, p1) || !ReadFloat(stream, p2) || !ReadFloat(stream, p3) ||
        !lightwave::ReadUInt32(stream, unused[0]) || !lightwave::ReadUInt32(stream, unused[1]))
        return false;
    // A key an age away leaves the layer in its first pose for good, a
    // dialog's fade-in see-through; written so that NaN fails too.
    if (!(std::fabs(time) <= kMaxTime))
        return false;
    for (const float number : {value, p0, p1, p2, p3})
        if (!(std::fabs(number) <= kMaxValue))
            return false;
    return true;
}
} // namespace animation
