/*
 * Collects sprite descriptions first and draws them later. Adding appends entries plus one task
 * that refers to them by index; the jobs run the tasks, and finishing writes one manifest line per
 * entry. A job changes just the entries of its own task, so jobs running side by side never write
 * to the same one. Sizes and success flags stay at zero and false until a job has drawn, so the
 * manifest must come last.
 */
#include "SpriteWriter.h"

#include <cstdio>

namespace {

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", double(v));
    return buf;
}

}  // namespace

void SpriteWriter::Add(const std::string& name, Draw draw, float pivotX, float pivotY) {
    Entry e;
    e.name = name;
    e.pivotX = pivotX;
    e.pivotY = pivotY;
    entries.push_back(e);
    // An index survives later growth of `entries`, which a pointer might not. Wrapping the canvas
    // in a vector lets single sprites and groups share one task type.
    tasks.push_back({{entries.size() - 1}, [draw] { return std::vector<Canvas>{draw()}; }});
}

void SpriteWriter::AddSliced(const std::string& name, Draw draw, int left, int right, int top, int bottom) {
    Add(name, std::move(draw));
    Entry& e = entries.back();
    e.sliced = true;
    e.left = left, e.right = right, e.top = top, e.bottom = bottom;
}

void SpriteWriter::AddGroup(const std::vector<std::string>& names, DrawMany draw) {
    Task t;
    for (const std::string& n : names) {
        Entry e;
        e.name = n;
        entries.push_back(e);
        t.entries.push_back(entries.size() - 1);
    }
    t.draw = std::move(draw);
    tasks.push_back(std::move(t));
}

void SpriteWriter::Write(Entry& e, const Canvas& c) {
    e.width = c.Width();
    e.height = c.Height();
    e.ok = c.SavePng(dir + "/" + e.name + ".png");
    if (!e.ok) std::fprintf(stderr, "assetgen: cannot write %s/%s.png\n", dir.c_str(), e.name.c_str());
}

std::vector<Job> SpriteWriter::Jobs() {
    std::vector<Job> jobs;
    // Each job holds a reference into `tasks`, so growing that vector before the jobs finish could
    // leave them dangling.
    for (const Task& t : tasks)
        jobs.push_back([this, &t] {
            std::vector<Canvas> drawn = t.draw();
            // If `draw` returns too few canvases, the leftover entries keep `ok` false and
            // `Finish` reports failure.
            for (size_t i = 0; i < t.entries.size() && i < drawn.size(); ++i) Write(entries[t.entries[i]], drawn[i]);
        });
    return jobs;
}

bool SpriteWriter::Finish() {
    std::string path = dir + "/sprites.txt";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = true;
    for (const Entry& e : entries) {
        ok = ok && e.ok;
        std::string line = e.name + " " + std::to_string(e.width) + " " + std::to_string(e.height) + " " +
                           Num(e.pivotX) + " " + Num(e.pivotY);
        if (e.sliced)
            line += " " + std::to_string(e.left) + " " + std::to_string(e.right) + " " + std::to_string(e.top) + " " +
                    std::to_string(e.bottom);
        std::fprintf(f, "%s\n", line.c_str());
    }
    // The close comes first so that it happens even when `ok` is false; it also flushes, so a late
    // write error shows here.
    return std::fclose(f) == 0 && ok;
}
