/*
 * Draws the application icon, four jewels on a violet and navy backdrop, as PNG files in several
 * sizes and as one SVG. AppIconJobs does no drawing itself: it returns jobs that draw and write
 * one file each when they are run. The raster and vector versions share the colours and the choice
 * of jewels but set out their geometry separately, so a change of proportions has to be made in
 * both. A file that cannot be written is reported on stderr and through ReportFailure, and the job
 * then simply ends.
 */
#include "AppIcons.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "Canvas.h"
#include "Jewels.h"
#include "Paint.h"

const std::vector<int> APP_ICON_SIZES = {16, 22, 24, 32, 48, 64, 128, 192, 256, 512};
const std::vector<int> APP_ICON_MASKABLE_SIZES = {192, 512};

namespace {

// The backdrop's own colours (the play scene's background): violet at the top, navy below, a
// lighter violet glow in the middle.
const Rgba BACK_TOP = Hex(0x2c1c61), BACK_BOTTOM = Hex(0x0b1330), BACK_GLOW = Hex(0x4b3aa6);
// The four jewels, left to right and top to bottom: skyblue, pink / orange, green.
const int ICON_JEWELS[4] = {0, 2, 5, 1};

// Positions are divided by the size, so the picture is the same at any resolution. The glow has a
// weight of 0.55 at its centre, slightly above the middle, and fades with the squared distance:
// half an icon away it is 0.55 * exp(-1.75), about 0.10.
Rgba Backdrop(Vec2 p, float size) {
    const float v = p.y / size;
    Rgba col = Mix(BACK_TOP, BACK_BOTTOM, Smoothstep(0.0f, 1.0f, v));
    const float dx = p.x / size - 0.5f, dy = v - 0.45f;
    return Mix(col, BACK_GLOW, 0.55f * std::exp(-(dx * dx + dy * dy) * 7.0f));
}

// `maskable`: the backdrop fills the square and the jewels keep inside the safe circle;
// otherwise a rounded tile with a small margin, as desktop themes draw their icons.
Canvas AppIcon(int size, bool maskable) {
    const float s = float(size);
    Canvas c(size, size);
    // At 512 px the margin is about 15 and the radius about 102, the numbers written into the SVG.
    // At 16 px, 3 % would be 0.48, so the lower limit of half a pixel applies.
    const float margin = maskable ? 0.0f : std::fmax(0.5f, 0.03f * s);
    const float radius = maskable ? 0.0f : 0.2f * s;
    const float half = 0.5f * s - margin;
    const Vec2 centre{0.5f * s, 0.5f * s};
    Mask tile = Coverage(size, size, [&](Vec2 p) { return SdRoundBox(p, centre, half, half, radius); });
    Fill(c, tile, [&](Vec2 p) { return Backdrop(p, s); });
    // The rim is 0.016 of the size wide, which is about half a pixel at 32 px and less below that.
    // A maskable icon has no tile edge to follow.
    if (!maskable && size >= 32) {
        // A thin light rim along the tile's top edge.
        Mask rim = Coverage(size, size, [&](Vec2 p) {
            const float d = SdRoundBox(p, centre, half, half, radius);
            return std::fabs(d + 0.012f * s) - 0.008f * s;
        });
        Fill(c, rim, [&](Vec2 p) { return Rgba{1, 1, 1, 0.18f * (1.0f - p.y / s)}; });
    }
    // Two by two jewels; a maskable icon keeps their corners within the 40 % circle.
    const float span = maskable ? 0.56f * s : 0.7f * s;
    // A maskable span of 0.56 puts the outer corners 0.28 * sqrt(2), about 0.396 of the size, from
    // the centre, just within the circle.
    const float gap = std::fmax(0.0f, 0.03f * s);
    const int cell = std::max(2, int(std::lround((span - gap) * 0.5f)));
    // Computed from the rounded cell so that the block stays centred. At 16 px the cell is 5 and
    // the gap 0.48, so left is 2.76 and the two columns start at 3 and 8.
    const float left = 0.5f * (s - float(2 * cell) - gap);
    for (int k = 0; k < 4; ++k) {
        const Canvas jewel = JewelFace(JEWEL_COLORS[ICON_JEWELS[k]].base, cell);
        const int x = int(std::lround(left + float(k % 2) * (float(cell) + gap)));
        const int y = int(std::lround(left + float(k / 2) * (float(cell) + gap)));
        c.Draw(jewel, x, y);
    }
    return c;
}

std::string HexColor(Rgba c) {
    // Room for the #, six digits and the terminating zero. The components must lie between 0 and
    // 1, or a field could grow beyond two digits; alpha is dropped.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", int(std::lround(c.r * 255)), int(std::lround(c.g * 255)),
                  int(std::lround(c.b * 255)));
    return text;
}

// The same picture as vector art: gradient tile, glow, four bevelled rounded jewels.
std::string AppIconSvg() {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
        "<defs>\n"
        "<linearGradient id=\"back\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
        HexColor(BACK_TOP) + "\"/><stop offset=\"1\" stop-color=\"" + HexColor(BACK_BOTTOM) +
        "\"/></linearGradient>\n"
        "<radialGradient id=\"glow\" cx=\"0.5\" cy=\"0.45\" r=\"0.45\"><stop offset=\"0\" stop-color=\"" +
        HexColor(BACK_GLOW) + "\" stop-opacity=\"0.55\"/><stop offset=\"1\" stop-color=\"" + HexColor(BACK_GLOW) +
        "\" stop-opacity=\"0\"/></radialGradient>\n"
        "<linearGradient id=\"shine\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#ffffff\" "
        "stop-opacity=\"0.55\"/><stop offset=\"0.5\" stop-color=\"#ffffff\" stop-opacity=\"0.05\"/><stop offset=\"1\" "
        "stop-color=\"#000000\" stop-opacity=\"0.25\"/></linearGradient>\n"
        "</defs>\n"
        "<rect x=\"15\" y=\"15\" width=\"482\" height=\"482\" rx=\"102\" fill=\"url(#back)\"/>\n"
        "<rect x=\"15\" y=\"15\" width=\"482\" height=\"482\" rx=\"102\" fill=\"url(#glow)\"/>\n";
    // Left comes to 77.5, so the columns start at 77.5 and 263.5, which print as 78 and 264 and
    // keep their distance of 186.
    const float cell = 171.0f, gap = 15.0f, left = 0.5f * (512.0f - 2 * cell - gap);
    for (int k = 0; k < 4; ++k) {
        const Rgba base = JEWEL_COLORS[ICON_JEWELS[k]].base;
        const float x = left + float(k % 2) * (cell + gap), y = left + float(k / 2) * (cell + gap);
        char rect[512];
        // Three layers in painting order: a darkened copy 6 units lower that shows as the bottom
        // edge, the jewel's own colour, and the shine inset by 12. The temporary HexColor strings
        // live until the call ends, so their c_str pointers stay valid.
        std::snprintf(rect, sizeof rect,
                      "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" rx=\"26\" fill=\"%s\"/>\n"
                      "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" rx=\"18\" fill=\"%s\"/>\n"
                      "<rect x=\"%.0f\" y=\"%.0f\" width=\"%.0f\" height=\"%.0f\" rx=\"26\" fill=\"url(#shine)\"/>\n",
                      x, y + 6, cell, cell, HexColor(Darken(base, 0.45f)).c_str(), x, y, cell, cell,
                      HexColor(base).c_str(), x + 12, y + 12, cell - 24, cell - 24);
        svg += rect;
    }
    svg += "</svg>\n";
    return svg;
}

void Save(const Canvas& c, const std::string& path) {
    if (!c.SavePng(path)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        ReportFailure();
    }
}

}  // namespace

std::vector<Job> AppIconJobs(const std::string& directory) {
    std::vector<Job> jobs;
    for (const int size : APP_ICON_SIZES) {
        // The directory is captured by value because a job may run after the caller's string is
        // gone.
        jobs.push_back([directory, size] {
            Save(AppIcon(size, false), directory + "/polygem-" + std::to_string(size) + ".png");
        });
    }
    for (const int size : APP_ICON_MASKABLE_SIZES) {
        jobs.push_back([directory, size] {
            Save(AppIcon(size, true), directory + "/polygem-maskable-" + std::to_string(size) + ".png");
        });
    }
    jobs.push_back([directory] {
        std::ofstream file(directory + "/polygem.svg", std::ios::binary);
        file << AppIconSvg();
        // Flushing first brings out write errors that buffering would hide. A file that could not
        // be opened fails the same test.
        if (!file.flush()) {
            std::fprintf(stderr, "assetgen: cannot write %s/polygem.svg\n", directory.c_str());
            ReportFailure();
        }
    });
    return jobs;
}

// Ten plain sizes, two maskable ones and the SVG make 13. This must stay equal to the number of
// jobs AppIconJobs returns.
int AppIconCount() { return int(APP_ICON_SIZES.size() + APP_ICON_MASKABLE_SIZES.size()) + 1; }
