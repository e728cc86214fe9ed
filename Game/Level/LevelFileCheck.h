#pragma once

// Whether a level file's text can be played: a level without a goal, a road
// or a wave would open empty, roads that lead nowhere lose its waves, and
// absurd counts would stall the game at its first wave. The limits are ten
// times the largest shipped level (12 KB, 12 points, 11 links, 12 spots,
// 12 waves, 20 units in a wave).
#include "Core/File/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

constexpr uint64_t kMaxLevelFileBytes = file::kMaxLevelFileBytes;
constexpr size_t kMaxLevelPoints = 120;
constexpr size_t kMaxLevelLinks = 110;
constexpr size_t kMaxLevelSpots = 120;
constexpr size_t kMaxLevelWaves = 120;
constexpr size_t kMaxWaveUnits = 200;

// The level file's text into text, up to its first zero byte; why it was
// refused otherwise (above kMaxLevelFileBytes, not a regular file, cut short;
// text is then empty). A missing file gives empty text and no reason.
std::wstring ReadLevelFile(const std::wstring& path, std::string& text);

// Why the level cannot be played; empty when it can. Its waves may name only
// the enemies given (the units sheet's ids), and every number of its waves,
// spots and budget lies in the range of its kind.
std::wstring CheckLevelFile(const std::string& text, const std::set<int32_t>& enemyIds);
