#pragma once

// The data the game cannot start without: the strings file, the particle
// library, the six fonts, the towers, units and setup sheets and the layout
// of every screen. Without them the game would run on as a black window.
#include <string>
#include <vector>

class GameWindow;

// The first of them that did not load, in loading order, as its name in the
// data root; empty when all did.
std::wstring FindDamagedGameData(const GameWindow& board);
// The screens' layouts that FindDamagedGameData checks, in its order.
std::vector<std::wstring> ScreenLayouts();
// The layers the code of the screens drawn from the layout at path names,
// each once.
std::vector<std::wstring> NeededScreenLayers(const std::wstring& path);

// What the player is told: the damaged file, then the data folder.
std::wstring DamagedDataMessage(const std::wstring& name, const std::wstring& dataFolder);
// What the player is told of a start that spent its budget: no damage, but
// the file that cost the most, then the data folder.
std::wstring SlowStartMessage(const std::wstring& costliest, const std::wstring& dataFolder);
