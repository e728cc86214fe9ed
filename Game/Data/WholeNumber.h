#pragma once

// Whole numbers written in the game's text sheets, read strictly: a cell the
// lenient readers would take as 0 ("x", "12abc") is told apart from a 0.
#include <cstdint>
#include <string>

// Only blanks, tabs and line ends.
bool IsBlank(const std::string& text);
// An optional sign and decimal digits between blanks, within the int64_t
// range; false (value unchanged) for anything else.
bool ParseWholeNumber(const std::string& text, int64_t& value);
