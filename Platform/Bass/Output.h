#pragma once

// The SDL audio device that plays what the mixer makes.
#include <SDL2/SDL_audio.h>

namespace bass
{
struct Mixer;

// Opens and starts the default device for 44,100 Hz stereo float, playing
// what `mixer` mixes on SDL's audio thread; 0 when none opens. A refusal of
// memory there is the main thread's: the device plays silence until its stop.
SDL_AudioDeviceID OpenOutput(Mixer& mixer);
void PauseOutput(SDL_AudioDeviceID device, bool pause);
} // namespace bass
