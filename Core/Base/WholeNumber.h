#pragma once

// Whole numbers written in the game's text files (sheets, layouts), read
// strictly: a cell the lenient readers would take as 0 ("x", "nan") or wrap
// ("2147483648") is told apart from the number it seems.
#include <cstdint>
#include <string>

// Only blanks, tabs and line ends.
bool IsBlank(const std::string& text);
// An optional sign and decimal digits between blanks, within the int64_t
// range; false (value unchanged) for anything else.
bool ParseWholeNumber(const std::string& text, int64_t& value);
