#pragma once
// Writes sprite PNGs and the manifest the game reads their sizes, pivots and slices from.

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Jobs.h"

/// Collects sprites to draw into OUTDIR/Sprites and lists them in sprites.txt, in the order
/// they were added. Drawing happens later, in parallel, through the jobs from `Jobs()`.
class SpriteWriter {
public:
    using Draw = std::function<Canvas()>;
    using DrawMany = std::function<std::vector<Canvas>()>;

    explicit SpriteWriter(std::string directory) : dir(std::move(directory)) {}

    /// Adds `<name>.png`; pivot in 0..1 from the bottom-left corner.
    void Add(const std::string& name, Draw draw, float pivotX = 0.5f, float pivotY = 0.5f);
    /// Same, with 9-slice borders in pixels (left, right, top, bottom) for art that stretches.
    void AddSliced(const std::string& name, Draw draw, int left, int right, int top, int bottom);
    /// Several centred sprites drawn by one job because they share work; `draw` returns
    /// them in the order of `names`.
    void AddGroup(const std::vector<std::string>& names, DrawMany draw);

    /// One job per Add / AddGroup call; each draws its sprites and writes their PNGs.
    /// The writer must outlive the jobs and must not be added to meanwhile.
    std::vector<Job> Jobs();
    /// Writes sprites.txt once the jobs have run. False if it or any PNG could not be written.
    bool Finish();
    int Count() const { return int(entries.size()); }

private:
    struct Entry {
        std::string name;
        float pivotX = 0.5f, pivotY = 0.5f;
        bool sliced = false;
        int left = 0, right = 0, top = 0, bottom = 0;
        int width = 0, height = 0;  // known once drawn
        bool ok = false;
    };
    struct Task {
        std::vector<size_t> entries;
        DrawMany draw;
    };
    void Write(Entry& e, const Canvas& c);

    std::string dir;
    std::vector<Entry> entries;
    std::vector<Task> tasks;
};
