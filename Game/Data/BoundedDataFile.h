#pragma once

// Data files read only up to a size asked before they are read, so that a
// damaged file of any size is refused without its bytes ever being held.
#include <cstdint>
#include <string>

// The bytes of the file at path in the data root or its pack; 0 when it is missing.
uint64_t DataFileSize(const std::wstring& path);

// Whether the file has at most maxBytes; otherwise false and a log line that
// names the file as damaged.
bool DataFileWithin(const std::wstring& path, uint64_t maxBytes);

// The file's text as base::ReadTextFile gives it when it has at most maxBytes;
// otherwise "" and a log line that names the file as damaged.
std::string ReadBoundedTextFile(const std::wstring& path, uint64_t maxBytes);
