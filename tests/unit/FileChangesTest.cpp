// The change listener of the game's files: the browser build copies the data folder to its
// persistent storage after each change, so every change that happened must be reported, once.
#include <gtest/gtest.h>

#include "IoTestSupport.h"

namespace {

TEST(IoFiles, EveryCompletedChangeIsReportedOnceAndFailuresAreNot) {
    IoTempFolder folder;
    int changes = 0;
    Files::SetChangeListener([&changes] { ++changes; });
    struct Step {
        const char* what;
        bool succeeds;
        std::function<bool()> run;
    };
    const Step steps[] = {
        {"write", true, [&] { return Files::WriteAtomic(folder.File("a.txt"), "one"); }},
        {"rename", true, [&] { return Files::Rename(folder.File("a.txt"), folder.File("b.txt")); }},
        {"delete", true, [&] { return Files::Delete(folder.File("b.txt")); }},
        {"write into a missing folder", false, [&] { return Files::WriteAtomic(folder.File("no/a.txt"), "x"); }},
        {"rename of a missing file", false, [&] { return Files::Rename(folder.File("gone"), folder.File("c")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = changes;
        EXPECT_EQ(step.run(), step.succeeds);
        EXPECT_EQ(changes - before, step.succeeds ? 1 : 0);
    }
    Files::SetChangeListener(nullptr);
    EXPECT_TRUE(Files::WriteAtomic(folder.File("d.txt"), "after"));
    EXPECT_EQ(changes, 3);
}

}  // namespace
