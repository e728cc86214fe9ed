#pragma once

// States, loop modes and position modes the game sets on particle emitters.
namespace emitterstate
{
inline constexpr int kPlaying = 1;
// Plays its particles out, then stops.
inline constexpr int kPlayToEnd = 2;
inline constexpr int kLoopForever = 1;
// Particles stay where they were born when the emitter moves.
inline constexpr int kParticlesStay = 0;
// Particles move with the emitter.
inline constexpr int kParticlesFollow = 1;
} // namespace emitterstate
