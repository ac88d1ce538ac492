#pragma once
// 16-bit PCM WAV files at 44.1 kHz.

#include <string>

#include "Synth.h"

/// Writes a mono clip. Returns false on an I/O error.
bool WriteWavMono(const std::string& path, const Samples& s);
/// Writes a stereo clip from two channels of equal length.
bool WriteWavStereo(const std::string& path, const Samples& left, const Samples& right);
