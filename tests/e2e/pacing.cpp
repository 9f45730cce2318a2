// Pacing changes nothing the machine does: the busy program, whose picture
// changes every frame, ends in the same picture unthrottled (where most
// frames are not drawn, and the sound chip makes no samples) as at normal
// speed (where every frame is drawn), in both processor modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_svi.h"

namespace {

TEST(PacedAndUnthrottled, EndInTheSamePicture) {
    TempDir dir;
    for (const char* cpu : {"0", "1"}) {
        std::string shots[2];
        for (int speed : {0, 1}) {
            const std::string name = std::string("S") + cpu + std::to_string(speed);
            SviRun run = runSvi({"-rom", romPath("busy"), "-sound", "0", "-speed", std::to_string(speed), "-cpu", cpu,
                                 "-frames", "61", "-go", "-snap", dir.file(name)});
            ASSERT_EQ(run.status, 0) << run.output;
            shots[speed] = readFile(dir.file(name + ".BMP"));
        }
        ASSERT_FALSE(shots[0].empty());
        EXPECT_TRUE(shots[0] == shots[1]) << "-cpu " << cpu;
    }
}

}  // namespace
