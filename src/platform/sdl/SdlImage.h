#pragma once
#include <memory>
#include <string>

#include "platform/render/Bitmap.h"

/// Image files through SDL2_image.
namespace SdlImage {
/// Decodes an image file to RGBA; nullptr (logged) when it cannot be read.
std::shared_ptr<Bitmap> Load(const std::string& path);
}  // namespace SdlImage
