#pragma once
// The application's own icon: four jewels on the game's violet backdrop, as PNGs of every size a
// desktop theme or a web app manifest asks for, a maskable variant and a scalable SVG.

#include <string>
#include <vector>

#include "Jobs.h"

/// Pixel sizes of the square PNG icons written as `Icons/polygem-<N>.png`.
extern const std::vector<int> APP_ICON_SIZES;
/// Pixel sizes of the maskable icons (`Icons/polygem-maskable-<N>.png`): full-bleed backdrop,
/// the jewels inside the central safe circle (radius 40 %) that launchers never crop.
extern const std::vector<int> APP_ICON_MASKABLE_SIZES;

/// Jobs that write every icon and `Icons/polygem.svg` into `directory`.
std::vector<Job> AppIconJobs(const std::string& directory);
/// Icons the jobs write.
int AppIconCount();
