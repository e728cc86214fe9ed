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
    // An infinite or NaN key makes every pose between its neighbours one.
    for (const float number : {value, time, p0, p1, p2, p3})
        if (!std::isfinite(number))
            return false;
    return true;
}
} // namespace animation
