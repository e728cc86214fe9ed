/*
 * Accepts text only when, apart from surrounding blanks, it is one decimal number: an optional
 * sign, digits with an optional fraction, and an optional exponent. The strict pattern rejects
 * forms strtod would take, such as hexadecimal, "inf" and "nan". The number is then converted with
 * strtod and kept only when finite.
 */
#include "Core/Base/DecimalNumber.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr const char* kBlanks = " \t\r\n";

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Past the digits from `at`; how many there were in `count`.
size_t SkipDigits(const std::string& text, size_t at, size_t& count)
{
    const size_t start = at;
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    count = at - start;
    return at;
}

size_t SkipSign(const std::string& text, size_t at)
{
    return at < text.size() && (text[at] == '-' || text[at] == '+') ? at + 1 : at;
}
} // namespace

bool ParseDecimalNumber(const std::string& text, double& value)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return false;
    // Blanks are trimmed at both ends only; a blank inside makes the later end check fail.
    const std::string number = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    size_t whole = 0;
    size_t fraction = 0;
    size_t at = SkipDigits(number, SkipSign(number, 0), whole);
    if (at < number.size() && number[at] == '.')
        at = SkipDigits(number, at + 1, fraction);
    // At least one digit is required: "." fails, while "5." and ".5" pass.
    if (whole + fraction == 0)
        return false;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E'))
    {
        size_t exponent = 0;
        at = SkipDigits(number, SkipSign(number, at + 1), exponent);
        // An exponent needs digits: "1e" and "1e+" fail.
        if (exponent == 0)
            return false;
    }
    // Anything left over, as in "1.2.3", rejects the text.
    if (at != number.size())
        return false;
    // strtod reads in the "C" locale the process keeps; 1e999 is no finite number.
    const double read = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(read))
        return false;
    // value is written only on success; on false it keeps what it held.
    value = read;
    return true;
}
