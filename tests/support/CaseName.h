#pragma once

// Readable names for the cases of a parameterised test, so that ctest lists
// "Table/Suite.Test/post_offset_two_cycles" rather than the bytes of the case.
#include <string>
#include <string_view>

namespace hvtest
{
// The label with every run of characters other than ASCII letters and digits
// made one '_' (none at either end): a name gtest accepts.
std::string CaseName(std::string_view label);
}
