#pragma once
// Ogg Vorbis files at 44.1 kHz, encoded with libvorbis. The stream keeps the exact number of
// sample frames, so a loop decodes to its full length and wraps without a gap.

#include <string>

#include "Synth.h"

/// How much to spend on a clip: music keeps more detail than short effects.
enum class ClipQuality { Effect, Music };

/// Writes a mono clip. Returns false on an encoder or I/O error.
bool WriteOggMono(const std::string& path, const Samples& s, ClipQuality quality);
/// Writes a stereo clip from two channels of equal length.
bool WriteOggStereo(const std::string& path, const Samples& left, const Samples& right, ClipQuality quality);
