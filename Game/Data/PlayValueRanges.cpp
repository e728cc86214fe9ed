#include "Game/Data/PlayValueRanges.h"

#include "Core/Base/DecimalNumber.h"
#include "Core/Base/TextEncoding.h"
#include "Core/Base/WholeNumber.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include <tinyxml2.h>

namespace playvalues
{
namespace
{
constexpr size_t kNumberChars = 64;
// Every whole number up to here is a double of its own: written whole, as
// the file could hold it ("1000001", never "1e+06").
constexpr double kLargestWhole = 9007199254740992.0; // 2^53

std::wstring Number(double value)
{
    char text[kNumberChars];
    // The fewest digits that read back as the value.
    if (std::fabs(value) <= kLargestWhole)
    {
        const std::to_chars_result written = std::to_chars(text, text + kNumberChars, value, std::chars_format::fixed);
        if (written.ec == std::errc())
            return base::Utf8ToWide(std::string(text, written.ptr));
    }
    // Beyond, far below 1 or not a number at all: the short form says enough.
    std::snprintf(text, kNumberChars, "%g", value);
    return base::Utf8ToWide(text);
}
} // namespace

bool InRange(double value, const PlayValueRange& range)
{
    return value >= range.min && value <= range.max;
}

std::wstring CheckNumber(const char* name, double value, const PlayValueRange& range)
{
    if (InRange(value, range))
        return std::wstring();
    return base::Utf8ToWide(name) + L" " + Number(value) + L", outside " + Number(range.min) + L".." +
           Number(range.max);
}

std::wstring CheckWholeNumber(const char* name, const std::string& text, const PlayValueRange& range)
{
    // A blank cell: the reader's default holds.
    if (IsBlank(text))
        return std::wstring();
    int64_t value = 0;
    if (!ParseWholeNumber(text, value))
        return base::Utf8ToWide(name) + L" \"" + base::Utf8ToWide(text) + L"\", not a whole number";
    return CheckNumber(name, double(value), range);
}

std::wstring CheckAttribute(const tinyxml2::XMLElement* element, const char* name, const PlayValueRange& range)
{
    const char* text = element->Attribute(name);
    // Absent, or an empty cell of a sheet: the reader's default holds.
    if (text == nullptr || *text == '\0')
        return std::wstring();
    double value = 0.0;
    if (ParseDecimalNumber(text, value))
        return CheckNumber(name, value, range);
    // nan and the infinities are numbers outside every range, and said so.
    if (element->QueryDoubleAttribute(name, &value) == tinyxml2::XML_SUCCESS && !std::isfinite(value))
        return CheckNumber(name, value, range);
    return base::Utf8ToWide(name) + L" \"" + base::Utf8ToWide(text) + L"\", not a number";
}
} // namespace playvalues
