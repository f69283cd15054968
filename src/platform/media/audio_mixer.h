#pragma once
// A plain software mixer over a voice list: what an output device calls from its audio thread.
// Allocation-free; linear interpolation for pitch and sample-rate changes, 1 / distance fall-off
// and equal-power panning for positioned voices. The sum goes through a soft limiter: quiet
// mixes pass unchanged, loud ones bend towards full scale and never leave [-1, 1].

#include "platform/media/audio_device.h"

namespace rh {

// Writes `frames` interleaved frames of `channels` (1 or 2) at `sampleRate` into `out`, starting
// at mix.realTime on the voices' clocks. Clips without samples, paused and finished voices add
// nothing. Bad arguments write nothing.
void mixVoices(const AudioMix& mix, float* out, int frames, int channels, int sampleRate);

// The limiter the mix goes through, for one sample.
float limitSample(float x);

}  // namespace rh
