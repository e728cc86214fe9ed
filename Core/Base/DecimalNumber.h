#pragma once

// Decimal numbers written in the game's text files (sheets, tables, layouts),
// read strictly: the lenient readers take "300abc" as 300 and "0x1000" as
// 4096, and a damaged cell would read as a number it never was.
#include <string>

// An optional sign, digits with at most one decimal point and an optional
// exponent, between blanks; the value finite. False (value unchanged) for
// anything else: hexadecimal, "nan", "inf", trailing text.
bool ParseDecimalNumber(const std::string& text, double& value);
