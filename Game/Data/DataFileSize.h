#pragma once

// The size of a data file, asked before it is read, so that a damaged file of
// any size is refused without its bytes ever being held.
#include <cstdint>
#include <string>

// The bytes of the file at path in the data root or its pack; 0 when it is missing.
uint64_t DataFileSize(const std::wstring& path);
