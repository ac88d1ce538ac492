#pragma once
// The two music loops: the calm background and the tense revive-offer loop.

#include <string>

#include "Jobs.h"

/// Jobs that compose, render and write OUTDIR/Music/bg.wav and saveme.wav.
std::vector<Job> MusicJobs(const std::string& dir);
