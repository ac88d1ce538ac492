#pragma once
// The two music loops: the calm background and the tense revive-offer loop.

#include <string>

#include "Jobs.h"

/// Jobs that compose, render and write OUTDIR/Music/bg.ogg and saveme.ogg.
std::vector<Job> MusicJobs(const std::string& dir);
