// Files dropped on the window, as SDL delivers them: a tape goes into the
// recorder after the old one was saved, a cartridge is plugged in and the
// machine reset, a machine image is loaded, and anything else is told.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/host.h"
#include "host/notice.h"
#include "machine/fd1793.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/image.h"
#include "media/tape.h"
#include "shell/drop.h"
#include "shell/init.h"
#include "shell/menu.h"
#include "shell/input.h"
#include "shell/settings.h"
#include "support/fifo.h"
#include "support/run_svi.h"
#include "support/sdl_events.h"
#include "z80/z80.h"

namespace {

class Drop : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(hostInit()) << hostError(); }

    void SetUp() override {
        ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        ASSERT_EQ(getcwd(here_, sizeof here_), here_);   // the temporary folder without links
        resetSettings();
        ejectTape();
        setupBanks();
        resetSVI();
        connectInput();
        clearNotice();
    }
    void TearDown() override {
        hostSetDropHandler(nullptr);
        hostSetPadHandler(nullptr);
        ejectTape();
        ASSERT_EQ(chdir(oldDir_), 0);
    }
    std::string path(const std::string& file) const { return std::string(here_) + "/" + file; }

    // The file dropped on the window, then the next frame's turn to serve it.
    static void drop(const std::string& path) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path.c_str());
        pushSdlEvent(e);
        hostPumpEvents();
    }
    static std::string served() {
        testing::internal::CaptureStderr();
        serveDrops();
        return testing::internal::GetCapturedStderr();
    }

    TempDir dir_;
    char oldDir_[4096];
    char here_[4096];
};

TEST_F(Drop, TapeGoesInAfterTheOldTapeIsSaved) {
    writeFile(path("OLD.CAS"), "");
    setTapeName("old");
    ASSERT_EQ(openTape(), 1);
    ASSERT_EQ(tapeWrite('S'), 0);   // written to, not yet saved
    writeFile(path("Frogger.cas"), "tape bytes");
    drop(path("Frogger.cas"));
    EXPECT_STREQ(getTapeName(), "OLD.CAS") << "nothing changes before the frame serves the drop";
    EXPECT_EQ(served(), "Tape FROGGER.CAS inserted\n");
    EXPECT_EQ(readFile(path("OLD.CAS")), "S");
    EXPECT_STREQ(getTapeName(), "FROGGER.CAS") << "below the current folder: named from it";
    EXPECT_EQ(tapeRead(), 't');

    TempDir other;   // not below the current folder: its whole path is the name
    const std::string far = other.path() + "/" + std::string(100, 'a') + ".cas";
    writeFile(far, "x");
    drop(far);
    EXPECT_EQ(served(), "Tape " + std::string(100, 'A') + ".CAS inserted\n");
    EXPECT_EQ(tapeRead(), 'x');
}

// A tape whose save fails stays in, and the dropped one does not go in:
// the notice says why.  Dropped again once the save can be made, it goes
// in after the old tape was saved.
TEST_F(Drop, ATapeWhoseSaveFailsStaysInAndTheDroppedOneDoesNotGoIn) {
    writeFile(path("OLD.CAS"), "abc");
    setTapeName("old");
    ASSERT_EQ(openTape(), 1);
    ASSERT_EQ(tapeWrite('S'), 0);
    ASSERT_EQ(chmod(path("OLD.CAS").c_str(), 0444), 0);
    writeFile(path("new.cas"), "tape bytes");
    drop(path("new.cas"));
    EXPECT_EQ(served(), "Cannot save tape image OLD.CAS: the file is read-only\n"
                        "Cannot save tape image OLD.CAS: the file is read-only; it stays in the recorder; NEW.CAS "
                        "was not inserted\n");
    EXPECT_STREQ(lastNotice(), "Cannot save tape image OLD.CAS: the file is read-only; it stays in the recorder; "
                               "NEW.CAS was not inserted")
        << "over the picture";
    EXPECT_STREQ(getTapeName(), "OLD.CAS");
    EXPECT_EQ(readFile(path("OLD.CAS")), "abc");

    ASSERT_EQ(chmod(path("OLD.CAS").c_str(), 0644), 0);
    drop(path("new.cas"));
    EXPECT_EQ(served(), "Tape NEW.CAS inserted\n");
    EXPECT_EQ(readFile(path("OLD.CAS")), "Sbc");
    EXPECT_EQ(tapeRead(), 't');
}

// A cartridge is read whole, up to 64 KB, into banks 11 and 12 (the rest
// 0xFF), and the machine starts again from its reset.
TEST_F(Drop, CartridgeIsPluggedInAndTheMachineReset) {
    std::string rom(0x8000 + 3, '\x11');
    rom.replace(0x8000, 3, "\x22\x33\x44");
    writeFile(path("GAME.ROM"), rom);
    Bank02[0x100] = 0x42;
    Z80_vars.rPC = 0x1234;
    drop(path("GAME.ROM"));
    EXPECT_EQ(served(), "Cartridge GAME.ROM plugged in, machine reset\n");
    EXPECT_STREQ(cartName, "GAME.ROM");
    EXPECT_EQ(Bank11[0], 0x11);
    EXPECT_EQ(Bank11[0x7FFF], 0x11);
    EXPECT_EQ(Bank12[0], 0x22);
    EXPECT_EQ(Bank12[2], 0x44);
    EXPECT_EQ(Bank12[3], 0xFF);
    EXPECT_EQ(Z80_vars.rPC, 0);
    EXPECT_EQ(Bank02[0x100], 0xFF) << "RAM as after a reset";

    writeFile(path("BIG.ROM"), std::string(0x10000 + 1, '\x55'));
    drop(path("BIG.ROM"));
    EXPECT_EQ(served(), "Cartridge BIG.ROM plugged in: only its first 65536 bytes are used\n");
    EXPECT_EQ(Bank12[0x7FFF], 0x55);
}

TEST_F(Drop, MachineImageIsLoadedAndBecomesTheQuickSave) {
    Bank02[0x100] = 0x42;
    ASSERT_EQ(saveImage(path("SNAP.IMG").c_str()), 1);
    Bank02[0x100] = 0;
    drop(path("snap.img"));
    EXPECT_EQ(served(), "Machine image SNAP.IMG loaded\n");
    EXPECT_EQ(Bank02[0x100], 0x42);
    EXPECT_STREQ(imgName, "SNAP.IMG");
}

// Files that cannot be used are told with the reason, and the machine runs
// on as it was; a FIFO is not waited on.
TEST_F(Drop, FilesThatCannotBeUsedAreToldAndChangeNothing) {
    writeFile(path("SHORT.IMG"), std::string(100, 'x'));
    FifoWithoutWriter tape(path("PIPE.CAS")), image(path("PIPE.IMG")), cartridge(path("PIPE.ROM"));
    std::strcpy(imgName, "QUICK.IMG");
    const struct {
        std::string path;
        std::string told;
    } cases[] = {
        {path("notes.txt"),
         "Cannot use notes.txt: drop a tape (.cas), a cartridge (.rom), a machine image (.img) or a disk (.dsk)\n"},
        {path("README"),
         "Cannot use README: drop a tape (.cas), a cartridge (.rom), a machine image (.img) or a disk (.dsk)\n"},
        {path("GONE.ROM"), "Cannot plug in the cartridge GONE.ROM: not found\n"},
        {path("PIPE.ROM"), "Cannot plug in the cartridge PIPE.ROM: not a regular file but a FIFO\n"},
        {path("SHORT.IMG"), "Cannot load the machine image SHORT.IMG: too short: 100 bytes, 180675 needed\n"},
        {path("PIPE.IMG"), "Cannot load the machine image PIPE.IMG: not a regular file but a FIFO\n"},
        {path("NONE.CAS"), "Cannot open the tape NONE.CAS: not found in " + std::string(here_) + "/\n"},
        {path("PIPE.CAS"), "Cannot open the tape PIPE.CAS: not a regular file but a FIFO\n"},
    };
    Bank02[0x100] = 0x42;
    Bank11[0] = 0x99;
    for (const auto& c : cases) {
        drop(c.path);
        EXPECT_EQ(served(), c.told) << c.path;
    }
    EXPECT_EQ(Bank02[0x100], 0x42);
    EXPECT_EQ(Bank11[0], 0x99);
    EXPECT_STREQ(cartName, "");
    EXPECT_STREQ(imgName, "QUICK.IMG");
    EXPECT_STREQ(getTapeName(), "");

    // A tape that cannot be opened leaves the one in the recorder in.
    writeFile(path("OLD.CAS"), "the tape in");
    drop(path("OLD.CAS"));
    EXPECT_EQ(served(), "Tape OLD.CAS inserted\n");
    for (const char* bad : {"NONE.CAS", "PIPE.CAS"}) {
        drop(path(bad));
        served();
        EXPECT_EQ(std::string(cutext(getTapeName())), "OLD.CAS") << bad;
        EXPECT_EQ(tapeStatus, 1) << bad;
    }
    closeTape();
}

// A disk goes into drive A and fits the disk card, the old disk saved
// first; the image drive B holds is refused, and so is a disk whose cut
// name would be another image than the one dropped.
TEST_F(Drop, DiskGoesIntoDriveA) {
    const std::string blank(kDiskSizeSS, '\xE5');
    for (const char* name : {"OLD.DSK", "Work.dsk", "B.DSK", "v1.dsk", "v1.2-work.dsk"}) writeFile(path(name), blank);
    fdcCard = false;
    ASSERT_EQ(insertDisk(0, "OLD.DSK"), 1);
    diskDrive[0].image[0] = 0x42;
    driveWritten(0);
    ASSERT_EQ(insertDisk(1, "B.DSK"), 1);
    Bank02[0x100] = 0x42;
    drop(path("Work.dsk"));
    EXPECT_EQ(served(), "Disk WORK.DSK inserted in drive A; disk card plugged in, machine reset\n");
    EXPECT_STREQ(diskDrive[0].name, "WORK.DSK");
    EXPECT_TRUE(fdcCard);
    EXPECT_NE(Bank02[0x100], 0x42) << "the machine starts anew with the card";
    EXPECT_EQ(readFile(path("OLD.DSK"))[0], 0x42) << "saved when it went out";
    drop(path("B.DSK"));
    EXPECT_EQ(served(), "Disk image B.DSK is in drive B already: one image cannot be in both drives\n");
    EXPECT_STREQ(diskDrive[0].name, "WORK.DSK");
    Bank02[0x100] = 0x42;
    drop(path("v1.2-work.dsk"));
    EXPECT_EQ(served(), "Disk v1.2-work.dsk inserted in drive A\n") << "not V1.DSK, another image";
    EXPECT_EQ(Bank02[0x100], 0x42) << "the card was in: no reset";
    ejectDisk(0);
    ejectDisk(1);
}

// Drops in one frame are served in order; past the few kept, they are told.
TEST_F(Drop, SeveralDropsInOneFrameAreServedInOrder) {
    for (const char* name : {"A.CAS", "B.CAS", "C.CAS", "D.CAS"}) {
        writeFile(path(name), name);
        drop(path(name));
    }
    testing::internal::CaptureStderr();
    drop(path("E.CAS"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot use E.CAS: too many files dropped at once\n");
    EXPECT_EQ(served(), "Tape A.CAS inserted\nTape B.CAS inserted\nTape C.CAS inserted\nTape D.CAS inserted\n");
    EXPECT_STREQ(getTapeName(), "D.CAS");
    EXPECT_EQ(served(), "");
}

}  // namespace
