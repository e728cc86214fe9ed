#pragma once

// The pictures found undrawable in this run, by the name they are loaded
// under: refused as files, refused by their decoder, or showing nothing where
// their frames lie. Data is read-only while the game runs, so a verdict holds
// for the run and the next ask is answered at once: a damaged atlas is named
// by every frame cut from it, and would be decoded again for each. Only
// damage is remembered; a picture that loaded is read afresh when asked
// again, so damage that appears later is still found.
#include <map>
#include <string>

namespace render
{
class UndrawablePictures
{
public:
    // The first reason given stays.
    void Remember(const std::wstring& picture, const std::wstring& why);
    // Why the picture cannot be drawn; null when it was never found so.
    const std::wstring* Find(const std::wstring& picture) const;

private:
    std::map<std::wstring, std::wstring> mWhy;
};
} // namespace render
