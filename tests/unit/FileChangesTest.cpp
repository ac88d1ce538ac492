// The change listener of the game's files: the browser build copies each changed path to its
// persistent storage as it changes, so every path that changed must be reported, once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "IoTestSupport.h"

namespace {

TEST(IoFiles, EveryCompletedChangeReportsItsPathsOnceAndFailuresReportNone) {
    IoTempFolder folder;
    std::vector<std::string> changed;
    Files::SetChangeListener([&changed](const std::string& path) { changed.push_back(path); });
    struct Step {
        const char* what;
        bool succeeds;
        std::function<bool()> run;
        std::vector<std::string> paths;  ///< Reported, in order.
    };
    const Step steps[] = {
        {"write", true, [&] { return Files::WriteAtomic(folder.File("a.txt"), "one"); }, {folder.File("a.txt")}},
        {"rename", true, [&] { return Files::Rename(folder.File("a.txt"), folder.File("b.txt")); },
         {folder.File("a.txt"), folder.File("b.txt")}},
        {"delete", true, [&] { return Files::Delete(folder.File("b.txt")); }, {folder.File("b.txt")}},
        {"write into a missing folder", false, [&] { return Files::WriteAtomic(folder.File("no/a.txt"), "x"); }, {}},
        {"rename of a missing file", false, [&] { return Files::Rename(folder.File("gone"), folder.File("c")); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        changed.clear();
        EXPECT_EQ(step.run(), step.succeeds);
        EXPECT_EQ(changed, step.paths);
    }
    Files::SetChangeListener(nullptr);
    changed.clear();
    EXPECT_TRUE(Files::WriteAtomic(folder.File("d.txt"), "after"));
    EXPECT_TRUE(changed.empty());
}

}  // namespace
