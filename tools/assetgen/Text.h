#pragma once
// Lettering for banners and badges, rasterised from a TrueType font read at run time.

#include <memory>
#include <string>
#include <vector>

#include "Mask.h"

/// A TrueType font file held in memory.
class Font {
public:
    Font();
    ~Font();
    /// Reads the font; false (and the font stays unusable) if the file is missing or bad.
    bool Load(const std::string& path);
    bool Loaded() const { return info != nullptr; }
    /// Advance width in pixels of `utf8` set at `pixelHeight` (ascender to descender).
    float Width(const std::string& utf8, float pixelHeight) const;
    /// Coverage of the text on a mask sized to the text plus `pad` pixels on every side;
    /// `baseline` (if given) receives the baseline's row.
    Mask Render(const std::string& utf8, float pixelHeight, int pad, float* baseline = nullptr) const;

private:
    struct Info;
    std::vector<unsigned char> data;
    std::unique_ptr<Info> info;
};
