#pragma once

// The sprite sets of towers and enemies draw every frame from a part of an
// atlas picture. A missing atlas leaves the enemies invisible, and a part
// outside its atlas (or not a number) samples what is not there; either is
// damage of the set's layer list, found once at the start.
#include <string>

namespace file
{
class ImageContainer;
}

// The folders whose sub-folders are sprite sets.
constexpr const wchar_t* kSpriteSetFolders[] = {L"nq/units", L"nq/towers"};

// Why the set's atlas parts cannot be drawn, or why it has none; empty when
// they can.
std::wstring CheckSpriteAtlases(file::ImageContainer& set);

// The layer list of the first sprite set whose atlases are damaged (logged
// with the reason), or empty.
std::wstring FindDamagedSpriteSet();
