#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Reading the screen as it was drawn, and writing it as a PNG file.
namespace ScreenCapture {
/// Fills an RGBA picture of the screen (rows top to bottom); false when nothing can be read.
using Reader = std::function<bool(std::vector<std::uint8_t>& rgba, int& width, int& height)>;
/// Installed by the frame loop's owner with its backend; empty removes it.
void SetReader(Reader reader);
/// The drawn screen as 24-bit RGB, width × height × 3 bytes, rows top to bottom, no alpha;
/// false (logged) when no reader is installed or reading fails.
bool ReadRgb(std::vector<std::uint8_t>& rgb, int& width, int& height);
}  // namespace ScreenCapture

/// Writes 24-bit RGB rows (width × height × 3 bytes) as a PNG file with no alpha channel,
/// replacing any file there; false (logged) on failure.
bool SavePngRgb(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height);
