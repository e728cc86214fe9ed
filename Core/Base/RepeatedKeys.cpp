/*
 * The set's insert reports whether the key was new, so every Add of a key after its first returns
 * the refusal.
 */
#include "Core/Base/RepeatedKeys.h"

#include "Core/Base/TextEncoding.h"

#include <utility>

namespace base
{
RepeatedKeys::RepeatedKeys(std::wstring what) : mWhat(std::move(what)) {}

std::wstring RepeatedKeys::Add(const std::string& key)
{
    if (mSeen.insert(key).second)
        return std::wstring();
    return mWhat + L" " + Utf8ToWide(key) + L" twice";
}
} // namespace base
