/*
 * Maps each picture name to the reason it cannot be drawn. Find returns a pointer into the map.
 */
#include "Core/Render/UndrawablePictures.h"

namespace render
{
void UndrawablePictures::Remember(const std::wstring& picture, const std::wstring& why)
{
    mWhy.emplace(picture, why);
}

const std::wstring* UndrawablePictures::Find(const std::wstring& picture) const
{
    const auto found = mWhy.find(picture);
    return found == mWhy.end() ? nullptr : &found->second;
}
} // namespace render
