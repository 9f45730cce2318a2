// The -image option as a user sees it: a saved machine comes back on the
// screen; a short file stops the start-up.
#include <gtest/gtest.h>

#include <string>

#include "e2e/screenshot.h"
#include "media/image.h"
#include "media/parked_machine.h"
#include "support/run_svi.h"

namespace {

TEST(ImageOption, StartsTheSavedMachine) {
    TempDir dir;
    parkedTextScreen();
    saveImage(dir.file("SLOT.IMG").c_str());
    SviRun run = runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "5", "-snap",
                         dir.file("SHOT.BMP"), "-image", "slot"},
                        "x", dir.path());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Loading ROM... OK\nPatching ROM... OK\nLoading image... OK\n"), std::string::npos)
        << run.output;
    Picture shot;
    ASSERT_TRUE(readShot(dir.file("SHOT.BMP"), shot));
    Picture want = textScreen(4);
    want.box(8, 0, 13, 7, 15);
    EXPECT_TRUE(samePixels(want, shot));
}

// One frame of the test ROM after loading the image (a faulty load that
// went on would stop there rather than run on).
SviRun startWithImage(const TempDir& dir, const char* image) {
    return runSvi({"-rom", romPath("spine"), "-sound", "0", "-speed", "0", "-frames", "1", "-image", image}, "x",
                  dir.path());
}

TEST(ImageOption, AShortImageStopsTheStartUp) {
    TempDir dir;
    writeFile(dir.file("SHORT.IMG"), std::string(180674, '\0'));
    SviRun run = startWithImage(dir, "short");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.output.ends_with("Loading image... FAILED\nSHORT.IMG: too short: 180674 bytes, 180675 needed\n"))
        << run.output;
}

TEST(ImageOption, AMissingImageStopsTheStartUp) {
    TempDir dir;
    SviRun run = startWithImage(dir, "none");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Loading image... FAILED\nNONE.IMG: not found in "), std::string::npos) << run.output;
}

}  // namespace
