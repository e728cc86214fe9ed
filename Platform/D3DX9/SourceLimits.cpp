#include "Platform/D3DX9/SourceLimits.h"

namespace d3dx9 {

std::string CheckSourceLimits(const std::string& source)
{
    if (source.size() > kMaxSourceBytes)
        return "error: shader text of " + std::to_string(source.size()) + " bytes (at most " +
               std::to_string(kMaxSourceBytes) + ")\n";
    // Brackets in comments count too: no shader comes near the bound.
    int depth = 0;
    int line = 1;
    for (const char c : source)
    {
        if (c == '\n')
            ++line;
        else if (c == '(' || c == '[' || c == '{')
        {
            if (++depth > kMaxBracketDepth)
                return "error: line " + std::to_string(line) + ": brackets nested more than " +
                       std::to_string(kMaxBracketDepth) + " deep\n";
        }
        else if ((c == ')' || c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return std::string();
}

} // namespace d3dx9
