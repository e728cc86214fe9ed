#include "support/CaseName.h"

namespace hvtest
{
std::string CaseName(std::string_view label)
{
    std::string name;
    bool gap = false;
    for (const char c : label)
    {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept)
        {
            gap = true;
            continue;
        }
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += c;
    }
    return name;
}
}
