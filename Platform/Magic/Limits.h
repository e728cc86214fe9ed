#pragma once
// What one particle library may ask for. Each bound is far above the game's
// own library (39 effects in 6 folders, 3 particle types, one atlas, no
// pre-simulation, under 250 births a second), and keeps a hostile file from
// making a load or an update run for minutes or fill the memory.

namespace magic {

constexpr int kMaxEmitters = 4096;
constexpr int kMaxFolders = 1024;
constexpr int kMaxAtlases = 256;
constexpr int kMaxTypesPerEmitter = 64;
// interval1, ms: the time simulated at once when an effect starts.
constexpr double kMaxPreSimulation = 60000.0;
// Births of all of an emitter's types: in its pre-simulation, and in a
// second of play (rates plus the bursts of a looping cycle).
constexpr double kMaxPreSimulationBirths = 100000.0;
constexpr double kMaxBirthsPerSecond = 100000.0;

}  // namespace magic
