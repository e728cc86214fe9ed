#pragma once

// The battle's sound tags, some formatted with an id ("tower%dshot").
#include <cstdint>
#include <string>

void PlaySoundTag(const std::wstring& tag);
// prefix + id + suffix.
void PlaySoundTag(const wchar_t* prefix, int32_t id, const wchar_t* suffix);

namespace sounds
{
// What a button of the screens plays when pressed.
inline constexpr const wchar_t* kClick = L"simple";
} // namespace sounds
