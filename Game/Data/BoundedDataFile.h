#pragma once

// Sizes asked of data files before they are read, for readers that give
// their own reason when a file is too large.
#include <cstdint>
#include <string>

// The bytes of the file at path in the data root or its pack; 0 when it is missing.
uint64_t DataFileSize(const std::wstring& path);

// Whether the file has at most maxBytes; otherwise false and a log line that
// names the file as damaged.
bool DataFileWithin(const std::wstring& path, uint64_t maxBytes);
