/*
 * Trims blanks by hand and checks that the rest is a sign and digits only. Only then does strtoll
 * read it, and ERANGE marks a value beyond int64_t.
 */
#include "Core/Base/WholeNumber.h"

#include <cerrno>
#include <cstdlib>

namespace
{
constexpr const char* kBlanks = " \t\r\n";
} // namespace

bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(kBlanks) == std::string::npos;
}

bool ParseWholeNumber(const std::string& text, int64_t& value)
{
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos)
        return false;
    // Trace: "  -12\t" trims to "-12". A lone "+" leaves no digits and is refused below.
    const std::string number = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    // strtoll alone would skip other leading space and take a leading part.
    const size_t digits = number[0] == '-' || number[0] == '+' ? 1 : 0;
    if (digits >= number.size() || number.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    // errno is cleared first, because strtoll sets it only on failure.
    errno = 0;
    const long long read = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    value = read;
    return true;
}
