#pragma once
// Every sound effect the game plays by name, synthesised.

#include <string>

#include "Jobs.h"

/// Jobs that synthesise and write OUTDIR/Sounds/<name>.ogg for every effect name.
std::vector<Job> SoundJobs(const std::string& dir);
/// Number of effect clips the jobs write.
int SoundCount();
