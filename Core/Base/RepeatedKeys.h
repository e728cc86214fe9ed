#pragma once

// Sheets whose rows are found by a key: of two rows with one key the first
// would win silently, so a sheet holding a key twice is damaged. One set per
// sheet read.
#include <string>
#include <unordered_set>

namespace base
{
class RepeatedKeys
{
public:
    // What the key is called in a refusal.
    explicit RepeatedKeys(std::wstring what = L"key");

    // Empty the first time the key is seen; after that why the sheet is
    // refused ("key a twice").
    std::wstring Add(const std::string& key);

private:
    std::wstring mWhat;
    std::unordered_set<std::string> mSeen;
};
} // namespace base
