/*
 * Checks whether a container name would reach outside its root, and logs refused names and links
 * that lead out of it.
 */
#include "Core/File/RootedName.h"

#include "Core/Base/LogBlockStyle.h"
#include "Core/Base/LogMessage.h"

namespace file
{
namespace
{
bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}
} // namespace

std::wstring WhyNameLeavesRoot(const std::wstring& name)
{
    if (!name.empty() && IsSeparator(name.front()))
        return L"an absolute path";
    size_t start = 0;
    // Each pass takes one part between separators; with '<=' the empty part after a trailing
    // separator is checked too, and start only passes the size once end has reached it.
    while (start <= name.size())
    {
        size_t end = start;
        while (end < name.size() && !IsSeparator(name[end]))
            ++end;
        // Only a part that is exactly '..' counts: 'a/..b' passes, while 'a/../b' is refused at
        // its second part.
        if (name.compare(start, end - start, L"..") == 0)
            return L"a '..' part";
        start = end + 1;
    }
    return std::wstring();
}

void LogNameLeavingRoot(const std::wstring& name, const std::wstring& why)
{
    HV_LOG(L"%s is refused: %s leads outside the data\n").SetStyle(base::LogBlockStyle()) % name % why;
}
void LogLinkLeavingRoot(const std::wstring& name, const std::wstring& link, const std::wstring& target)
{
    // No link: the name climbs out itself.
    if (link.empty())
        LogNameLeavingRoot(name, L"a '..' part");
    else if (link == name)
        LogNameLeavingRoot(name, L"a link to " + target);
    else
        LogNameLeavingRoot(name, link + L", a link to " + target + L",");
}
} // namespace file
