#pragma once

// The dialogs' pop as the shipped data gives it: a show and a hide of
// kPopSeconds each, moving in and fading, for the dialogs named. The two
// animations are written into the data root and the table loaded into the
// effects manager of the running game.
#include <string>
#include <vector>

namespace gametest
{
class DataRoot;

constexpr float kPopSeconds = 0.2f;

// True when the table loaded.
bool LoadDialogPop(const DataRoot& data, const std::vector<std::string>& dialogs);
} // namespace gametest
