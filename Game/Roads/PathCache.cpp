/*
 * Reads a level's binary path cache into lane tables keyed by link. ReadEntries reads the entry
 * count and each link index, ReadEntry reads an entry's numbers and lanes, and ReadSamples reads
 * each lane's samples. Every count is checked against its bound and against the bytes left before
 * anything is reserved or allocated. Entries are collected apart and appended to the caller's
 * table only when the whole read succeeds; on any failure everything read so far is deleted.
 */
#include "Game/Roads/PathCache.h"

#include "Core/Base/DeleteAll.h"
#include "Framework/Lightwave/StreamFields.h"
#include "Game/Roads/NQLinkLanes.h"
#include "Game/Roads/NQPathSample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// The least bytes of each record: what a count must leave room for.
constexpr uint32_t kEntryMinSize = 12;
// A number is an i32 key and an f32 value.
constexpr uint32_t kNumberSize = 8;
// A lane's offset and sample count, before any samples.
constexpr uint32_t kLaneMinSize = 8;
// Five 4-byte floats per sample.
constexpr uint32_t kSampleSize = 20;

// Rejects NaN and infinity as well as a short read, so no later bound or distance test sees them.
bool ReadFiniteFloat(base::Stream& stream, float& value)
{
    return lightwave::ReadFloat(stream, value) && std::isfinite(value);
}

bool ReadCount(base::Stream& stream, uint32_t& count, uint32_t recordSize, uint32_t limit)
{
    // The bound is tested before the bytes left, so a count of 300 samples fails at once against
    // the limit of 256.
    return lightwave::ReadUInt32(stream, count) && count <= limit && lightwave::CountFits(stream, count, recordSize);
}

bool ReadSamples(base::Stream& stream, std::vector<NQPathSample*>& samples)
{
    uint32_t count;
    if (!ReadCount(stream, count, kSampleSize, kMaxCacheSamplesPerLane))
        return false;
    // The count has already passed both the limit and the bytes-left test, which bounds this
    // reservation.
    samples.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        NQPathSample* sample = new NQPathSample;
        // Pushed before its fields are read, so on a short read the sample is still in the vector
        // for the caller's DeleteAll.
        samples.push_back(sample);
        // The file's order differs from the record's: extra comes first.
        if (!ReadFiniteFloat(stream, sample->extra) || !ReadFiniteFloat(stream, sample->normalX) ||
            !ReadFiniteFloat(stream, sample->normalY) || !ReadFiniteFloat(stream, sample->x) ||
            !ReadFiniteFloat(stream, sample->y))
            return false;
    }
    return true;
}

bool ReadEntry(base::Stream& stream, NQLinkLanes& entry)
{
    uint32_t numberCount;
    if (!ReadCount(stream, numberCount, kNumberSize, kMaxCacheNumbersPerLink))
        return false;
    for (uint32_t i = 0; i < numberCount; ++i)
    {
        int32_t key;
        float value;
        if (!lightwave::ReadInt32(stream, key) || !ReadFiniteFloat(stream, value))
            return false;
        // A repeated key overwrites the earlier value.
        entry.mNumbers[key] = value;
    }

    uint32_t laneCount;
    if (!ReadCount(stream, laneCount, kLaneMinSize, kMaxCacheLanesPerLink))
        return false;
    for (uint32_t i = 0; i < laneCount; ++i)
    {
        int32_t offset;
        if (!lightwave::ReadInt32(stream, offset))
            return false;
        std::vector<NQPathSample*> samples;
        if (!ReadSamples(stream, samples))
        {
            // ReadSamples leaves the samples it made in the vector on failure; SetLane never
            // received them, so they are freed here.
            base::DeleteAll(samples);
            return false;
        }
        entry.SetLane(offset, samples);
    }
    return true;
}

HVResultEnum ReadEntries(base::Stream& stream, const std::vector<NQLink*>& links, std::vector<NQLinkLanes*>& read)
{
    // The game writes one entry a link at most.
    uint32_t entryCount;
    // The limit is the number of links, clamped to 32 bits: with 3 links a count of 4 fails.
    if (!ReadCount(stream, entryCount, kEntryMinSize, uint32_t(std::min<size_t>(links.size(), UINT32_MAX))))
        return HV_FAIL;
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        int32_t linkIndex;
        if (!lightwave::ReadInt32(stream, linkIndex))
            return HV_FAIL;
        // An index outside the list would key the entry to no link.
        if (linkIndex < 0 || size_t(linkIndex) >= links.size())
            return HV_FAIL;
        NQLinkLanes* entry = new NQLinkLanes(links[size_t(linkIndex)]);
        // Pushed before ReadEntry runs, so an entry that fails halfway is still in read for
        // ReadPathCache to delete.
        read.push_back(entry);
        if (!ReadEntry(stream, *entry))
            return HV_FAIL;
    }
    return HV_OK;
}
} // namespace

HVResultEnum ReadPathCache(base::Stream& stream, const std::vector<NQLink*>& links,
                           std::vector<NQLinkLanes*>& table)
{
    std::vector<NQLinkLanes*> read;
    const HVResultEnum result = ReadEntries(stream, links, read);
    if (result != HV_OK)
    {
        // Half a cache would hide lanes the routes need: all or nothing.
        base::DeleteAll(read);
        return result;
    }
    // Only now does the caller's table gain the entries; its earlier contents stay in front.
    table.insert(table.end(), read.begin(), read.end());
    return HV_OK;
}
