// The main menu, driven through a scripted console: what it shows and what
// each item does.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "host/files.h"
#include "host/host.h"
#include "host/notice.h"
#include "host/scripted_console.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "media/disk.h"
#include "media/image.h"
#include "media/state.h"
#include "media/tape.h"
#include "shell/init.h"
#include "shell/input.h"
#include "shell/menu.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/states.h"
#include "sound/record.h"
#include "video/vdp.h"
#include "z80/z80.h"
#include "support/fifo.h"
#include "support/run_svi.h"
#include "support/virtual_pad.h"
#include "z80/z80.h"

namespace {

class MainMenu : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(hostInit()) << hostError(); }

    void SetUp() override {
        ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        resetSettings();
        snd = 0;
        ejectTape();
        setupBanks();
        resetSVI();
        std::strcpy(imgName, "QUICK.IMG");
        setConsole(&script_);
        script_.onKeyAsked([this](const ScriptedConsole& c) {
            said_ += promptArea(c) + "\n";
            std::string status;
            for (int row = 17; row <= 19; ++row) status += c.rowText(row).substr(std::min<size_t>(49, c.rowText(row).size())) + "|";
            statusAtKeys_.push_back(status);
        });
    }
    void TearDown() override {
        setConsole(nullptr);
        ASSERT_EQ(chdir(oldDir_), 0);
    }

    // Runs the menu on the lines given, then leaves it with item 9.
    void run(std::initializer_list<const char*> lines) {
        for (const char* l : lines) script_.typeLine(l);
        script_.typeLine("9");
        mainmenu();
    }
    std::string at(int col, int row) const { return script_.rowText(row).substr(col - 1); }
    // The row's text from col to column 49, left of the status block.
    std::string leftAt(int col, int row) const {
        std::string text = script_.rowText(row).substr(col - 1);
        text = text.substr(0, static_cast<size_t>(50 - col));
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    int prompts() const {
        int n = 0;
        for (size_t p = 0; (p = script_.transcript().find("--> ", p)) != std::string::npos; ++p) ++n;
        return n;
    }

    // What the prompt's area on the left (columns 5 to 49 of rows 17 to 19)
    // shows, its rows joined by blanks.
    static std::string promptArea(const ScriptedConsole& c) {
        std::string text;
        for (int row = 17; row <= 19; ++row) {
            std::string part = c.rowText(row);
            part = part.size() > 4 ? part.substr(4, 45) : "";
            part.erase(part.find_last_not_of(' ') + 1);
            if (!part.empty()) text += (text.empty() ? "" : " ") + part;
        }
        return text;
    }
    // The prompt's area each time the menu waited for a key, a line each.
    const std::string& said() const { return said_; }

    ScriptedConsole script_;
    std::string said_;
    // The status block's rows 17 to 19 (from column 50) each time a key was
    // asked for, "|" after each row.
    std::vector<std::string> statusAtKeys_;
    TempDir dir_;
    char oldDir_[4096];
};

TEST_F(MainMenu, ShowsTheMachineAndItsMedia) {
    run({});
    EXPECT_EQ(script_.rowText(1).substr(0, 27), "SVI-318/328 emulator v0.3  ");
    EXPECT_EQ(script_.cell(1, 1).fg, kWhite);
    EXPECT_EQ(script_.cell(80, 1).bg, kBlue);
    EXPECT_EQ(at(50, 3), "Emulating system");
    EXPECT_EQ(at(52, 4), "SVI-328 at 3.58 MHz");
    EXPECT_EQ(at(52, 5), "ROM file: SVI.ROM");
    EXPECT_EQ(at(52, 6), "64k RAM + 16k VRAM");
    EXPECT_EQ(at(52, 7), "80-column card:    NO");
    EXPECT_EQ(at(52, 8), "RS 232 interface:  NO");
    EXPECT_EQ(at(50, 10), "Cartridge: -");
    EXPECT_EQ(at(50, 11), "Tape:      -");
    EXPECT_EQ(at(50, 12), "Disk A:    -");
    EXPECT_EQ(at(50, 13), "Disk B:    -");
    EXPECT_EQ(at(50, 15), "RAM image: QUICK.IMG");
    EXPECT_EQ(at(50, 16), "PSG image: -");
    EXPECT_EQ(at(50, 17), "SMP image: -");
    EXPECT_EQ(at(50, 18), "WAV image: -");
    EXPECT_EQ(script_.rowText(3).substr(4, 15), "      MAIN MENU");
    EXPECT_EQ(script_.rowText(5).substr(4, 20), "1. Change tape image");
    EXPECT_EQ(script_.rowText(10).substr(4, 22), "5. Start PSG recording");
    EXPECT_EQ(script_.cell(5, 10).fg, kDarkGrey) << "no PSG file: item 5 is dimmed";
    EXPECT_EQ(script_.rowText(14).substr(4, 19), "9. Resume emulation");
    EXPECT_EQ(script_.rowText(15).substr(3, 17), "10. Quit emulator");
    EXPECT_EQ(script_.rowText(16).substr(3, 37), "11. Change disk A   12. Change disk B");
    EXPECT_EQ(quit, 0);
}

TEST_F(MainMenu, ShowsTheCol80CardWhenPluggedIn) {
    col80Card = 1;
    run({});
    col80Card = 0;
    EXPECT_EQ(at(52, 7), "80-column card:    YES");
    EXPECT_EQ(at(52, 8), "RS 232 interface:  NO");
}

// Items 11 and 12 change the disks, which the status lines show; a file
// that is no disk image (a FIFO is not waited on) is refused with its
// reason and the drive keeps its disk; an empty name ejects.
TEST_F(MainMenu, DisksAreChangedShownAndRefused) {
    writeFile(dir_.file("WORK.DSK"), std::string(kDiskSizeSS, '\xE5'));
    writeFile(dir_.file("GAMES.DSK"), std::string(kDiskSizeDS, '\xE5'));
    writeFile(dir_.file("SHORT.DSK"), std::string(1000, '\xE5'));
    FifoWithoutWriter fifo(dir_.file("PIPE.DSK"));
    script_.typeLine("11");
    script_.typeLine("work");
    script_.typeLine("12");
    script_.typeLine("games");
    script_.typeLine("12");
    script_.typeLine("short");
    script_.type("x");
    script_.typeLine("12");
    script_.typeLine("pipe");
    script_.type("x");
    run({});
    EXPECT_EQ(at(50, 12), "Disk A:    WORK.DSK");
    EXPECT_EQ(at(50, 13), "Disk B:    GAMES.DSK");
    EXPECT_TRUE(fdcCard);
    EXPECT_NE(said().find("Disk image SHORT.DSK has 1000 bytes"), std::string::npos);
    EXPECT_NE(said().find("Cannot read disk image PIPE.DSK: not a regular file but a FIFO"),
              std::string::npos);
    script_.typeLine("11");
    script_.typeLine("");
    run({});
    EXPECT_EQ(at(50, 12), "Disk A:    -");
    EXPECT_EQ(diskDrive[0].size, 0u);
    ejectDisk(1);
}

// The disk items refuse the image the other drive holds, however it is
// named, and a name whose cut would open another existing image; such a
// name opens the file typed when there is one.
TEST_F(MainMenu, DiskItemsNeverPutOneImageInBothDrivesNorOpenAnother) {
    writeFile(dir_.file("WORK.DSK"), std::string(kDiskSizeSS, '\xE5'));
    writeFile(dir_.file("v1.dsk"), std::string(kDiskSizeSS, '\xE5'));
    writeFile(dir_.file("v1.2-work.dsk"), std::string(kDiskSizeSS, '\xE5'));
    for (const char* line : {"11", "work", "12", "./Work.dsk", " ", "12", "v1.3", " "}) script_.typeLine(line);
    run({});
    const std::string& t = said();
    EXPECT_NE(t.find("Disk image ./WORK.DSK is in drive A already: one image cannot be in both drives"),
              std::string::npos) << t;
    EXPECT_NE(t.find("v1.3 would be written as V1.DSK, another file that exists already"), std::string::npos) << t;
    EXPECT_EQ(at(50, 13), "Disk B:    -");
    run({"12", "v1.2-work.dsk"});
    EXPECT_STREQ(diskDrive[1].name, "v1.2-work.dsk");
    run({"11", "v1.2-work", " "});
    EXPECT_NE(t.find("Disk image v1.2-work.DSK is in drive B already"), std::string::npos)
        << "the typed name with its extension is the image in drive B: " << t;
    EXPECT_STREQ(diskDrive[0].name, "WORK.DSK");
    ejectDisk(1);
    run({"11", "v1.2-work"});
    EXPECT_STREQ(diskDrive[0].name, "v1.2-work.DSK");
    ejectDisk(0);
    ejectDisk(1);
}

// A tape or disk whose save fails stays in when it is changed or ejected:
// the menu says why and asks.  N keeps it, and choosing the item again
// tries the save again; Y takes it out unsaved and the change goes on.
struct KeptCase {
    const char* what;
    const char* item;
    const char* ext;
    const char* (*current)();   // the name of the medium in, "" none
    void (*insert)(const char* name);
    void (*write)();            // changes it, unsaved
    const char* stays;          // the end of the reason shown
};

const KeptCase kTapeKept{"tape", "1", ".CAS", [] { return getTapeName(); },
                         [](const char* name) {
                             setTapeName(name);
                             ASSERT_EQ(openTape(), 1);
                         },
                         [] { tapeWrite('x'); }, "it stays in the recorder"};
const KeptCase kDiskKept{"disk", "11", ".DSK", [] { return static_cast<const char*>(diskDrive[0].name); },
                         [](const char* name) { ASSERT_EQ(insertDisk(0, name), 1); },
                         [] {
                             diskDrive[0].image[0] = 'x';
                             diskDrive[0].changed = true;
                         },
                         "it stays in drive A"};

class KeptMedium : public MainMenu, public testing::WithParamInterface<KeptCase> {};

TEST_P(KeptMedium, AMediumWhoseSaveFailsStaysInUnlessEjectedOnPurpose) {
    const KeptCase& c = GetParam();
    const std::string oldFile = std::string("OLD") + c.ext, newFile = std::string("NEW") + c.ext;
    const std::string contents = c.ext == std::string(".DSK") ? std::string(kDiskSizeSS, '\xE5') : "abc";
    writeFile(dir_.file(oldFile), contents);
    writeFile(dir_.file(newFile), contents);
    c.insert(oldFile.c_str());
    c.write();
    ASSERT_EQ(chmod(dir_.file(oldFile).c_str(), 0444), 0);
    // The item with a name, answered at the question; what was told.
    auto change = [&](const char* name, const char* answer) {
        testing::internal::CaptureStderr();
        script_.typeLine(c.item);
        script_.typeLine(name);
        script_.type(answer);
        run({});
        return testing::internal::GetCapturedStderr();
    };
    change("new", "n");
    const std::string why = "Cannot save " + std::string(c.what) + " image " + oldFile + ": the file is read-only; " +
                            c.stays + " Eject it anyway and lose its changes? (Y/N)";
    EXPECT_NE(said().find(why), std::string::npos) << said();
    EXPECT_EQ(c.current(), oldFile) << "N keeps it";
    EXPECT_EQ(readFile(dir_.file(oldFile)), contents);

    ASSERT_EQ(chmod(dir_.file(oldFile).c_str(), 0644), 0);
    run({c.item, "new"});
    EXPECT_EQ(c.current(), newFile) << "chosen again, the save is tried again";
    EXPECT_EQ(readFile(dir_.file(oldFile))[0], 'x');

    c.write();
    ASSERT_EQ(chmod(dir_.file(newFile).c_str(), 0444), 0);
    std::string said = change("", "y");
    EXPECT_EQ(c.current(), std::string()) << "Y ejects it";
    EXPECT_EQ(readFile(dir_.file(newFile)), contents) << "unsaved";
    EXPECT_NE(said.find(newFile + " ejected without saving its changes"), std::string::npos) << said;

    writeFile(dir_.file(oldFile), contents);
    c.insert(oldFile.c_str());
    c.write();
    ASSERT_EQ(chmod(dir_.file(oldFile).c_str(), 0444), 0);
    change("new", "y");
    EXPECT_EQ(c.current(), newFile) << "Y lets the change go on";
    EXPECT_EQ(readFile(dir_.file(oldFile)), contents) << "unsaved";
    closeTape();
    ejectDisk(0);
}

INSTANTIATE_TEST_SUITE_P(MainMenu, KeptMedium, testing::Values(kTapeKept, kDiskKept),
                         [](const testing::TestParamInfo<KeptCase>& i) { return std::string(i.param.what); });

// The pads plugged in are listed below the designed status lines.
TEST_F(MainMenu, StatusListsThePadsPluggedIn) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(hostStartPads(nullptr)) << hostError();
    VirtualPad pad("A Pad With A Very Long Name Indeed");
    run({});
    EXPECT_EQ(at(50, 20), "Gamepad 1: A Pad With A Very L") << "cut to fit the row";
    EXPECT_EQ(script_.rowText(21).find("Gamepad"), std::string::npos);
    pad.unplug();
    hostStopPads();
    testing::internal::GetCapturedStderr();
    run({});
    EXPECT_EQ(script_.rowText(20).find("Gamepad"), std::string::npos);
}

TEST_F(MainMenu, TheStatusBlockEndsWithTheProcessorMode) {
    run({});
    EXPECT_EQ(at(50, 19), "Processor: own rules (-cpu 0)");
    selectCpu(kCpuNmos);
    run({});
    EXPECT_EQ(at(50, 19), "Processor: NMOS Z80 (-cpu 1)");
    selectCpu(kCpuOwn);
}

TEST_F(MainMenu, ClockFollowsTheSpeedOrTheMeasuredRate) {
    for (auto [s, fpsLast, text] : {std::tuple{2, 0, "SVI-318 at 7.16 MHz"}, std::tuple{0, 25, "SVI-318 at 1.79 MHz"}}) {
        model = 318;
        speed = static_cast<int16_t>(s);
        curFPS = fpsLast;
        run({});
        EXPECT_EQ(at(52, 4), text);
    }
}

TEST_F(MainMenu, OnlyNumbersFromOneToTwelveAreChoices) {
    run({"0", "abc", "13", ""});
    EXPECT_EQ(prompts(), 5);
}

TEST_F(MainMenu, QuitEndsTheEmulation) {
    script_.typeLine("10");
    mainmenu();
    EXPECT_EQ(quit, 1);
    EXPECT_TRUE(script_.scriptDone());
}

TEST_F(MainMenu, ScreenshotsTakeTheFirstFreeNumber) {
    writeFile(dir_.file("svi000.bmp"), "taken");
    run({"6", "6"});
    EXPECT_EQ(readFile(dir_.file("svi000.bmp")), "taken");
    EXPECT_EQ(readFile(dir_.file("svi001.bmp")).size(), 50230u);
    EXPECT_EQ(readFile(dir_.file("svi002.bmp")).size(), 50230u);
}

// A FIFO among the screenshots is taken, not waited on.
TEST_F(MainMenu, ScreenshotSearchDoesNotWaitOnAFifo) {
    ASSERT_EQ(mkfifo(dir_.file("svi000.bmp").c_str(), 0644), 0);
    run({"6"});
    EXPECT_EQ(readFile(dir_.file("svi001.bmp")).size(), 50230u);
}

TEST_F(MainMenu, RamImageNameOrQuickImg) {
    run({"2", "saves\\slot.1"});
    EXPECT_STREQ(imgName, "SAVES\\SLOT.IMG");
    EXPECT_EQ(at(50, 15), "RAM image: SLOT.IMG");
    run({"2", ""});
    EXPECT_STREQ(imgName, "QUICK.IMG");
}

// The PSG file is not emptied by naming it: a recording appends to it.
TEST_F(MainMenu, PsgFileIsNamedAndItsRecordingStartsAndStops) {
    const std::string old(28, '\x01');   // two records of an earlier recording
    writeFile(dir_.file("TUNE.PSG"), old);
    run({"5"});
    EXPECT_EQ(PSGframes, -1) << "no PSG file: item 5 does nothing";
    run({"3", "tune"});
    EXPECT_STREQ(psgName, "TUNE.PSG");
    EXPECT_EQ(readFile(dir_.file("TUNE.PSG")), old) << "not emptied";
    run({"5"});
    EXPECT_EQ(readFile(dir_.file("TUNE.PSG")), old);
    EXPECT_EQ(PSGframes, 0);
    EXPECT_EQ(script_.rowText(10).substr(4, 22), "5. Stopp PSG recording");
    EXPECT_EQ(script_.cell(5, 10).fg, kLightGrey);
    run({"5"});
    EXPECT_EQ(PSGframes, -1);
    run({"3", ""});
    EXPECT_STREQ(psgName, "");
}

TEST_F(MainMenu, SmpFileIsNamedNotCreated) {
    run({"4", "take"});
    EXPECT_STREQ(smpName, "TAKE.SMP");
    EXPECT_FALSE(fileReadable("TAKE.SMP"));
    run({"4", ""});
    EXPECT_STREQ(smpName, "");
}

// Item 4 takes a name ending in .WAV as a WAV recording beside the SMP
// one: a new file gets its header at once, a WAV of svi's own goes on
// after its samples, any other file is refused and kept; an empty answer
// stops both recordings.
TEST_F(MainMenu, SmpItemTakesAWavNameBesideTheSmpFile) {
    run({"4", "take", "4", "tune.wav"});
    EXPECT_STREQ(smpName, "TAKE.SMP");
    EXPECT_STREQ(wavName, "TUNE.WAV");
    EXPECT_EQ(at(50, 18), "WAV image: TUNE.WAV");
    EXPECT_NE(script_.transcript().find("Select new SMP image: (or a .WAV name)"), std::string::npos);
    EXPECT_EQ(readFile(dir_.file("TUNE.WAV")).substr(0, 4), "RIFF");
    EXPECT_EQ(readFile(dir_.file("TUNE.WAV")).size(), 44u);

    run({"4", ""});
    EXPECT_STREQ(smpName, "");
    EXPECT_STREQ(wavName, "");

    writeFile(dir_.file("SONG.WAV"), "not a recording of svi's");
    testing::internal::CaptureStderr();
    run({"4", "song.wav", " "});
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(wavName, "");
    EXPECT_NE(said().find("SONG.WAV is not a WAV recording of 22000 Hz 8-bit mono samples"),
              std::string::npos);
    EXPECT_EQ(readFile(dir_.file("SONG.WAV")), "not a recording of svi's");
}

TEST_F(MainMenu, MissingTapeAnsweredNoLeavesNoTape) {
    script_.typeLine("1");
    script_.typeLine("blank");
    script_.type("xn");  // other keys are ignored until Y or N
    run({});
    EXPECT_STREQ(getTapeName(), "");
    EXPECT_NE(script_.transcript().find("Tape doesn't exist. Create new? (Y/N) "), std::string::npos);
    EXPECT_NE(script_.transcript().find("Select new tape image:"), std::string::npos);
}

// A tape name that finds something other than a readable file is no tape
// to create: the reason is shown instead of the question, and nothing is
// made.  A tape found under the name as typed is loaded.
TEST_F(MainMenu, TapeThatCannotBeReadSaysWhy) {
    ASSERT_EQ(mkdir(dir_.file("GAMES.CAS").c_str(), 0755), 0);
    script_.typeLine("1");
    script_.typeLine("games");
    script_.type(" ");   // the key that dismisses the message
    run({});
    EXPECT_STREQ(getTapeName(), "");
    EXPECT_NE(said().find("GAMES.CAS: a folder, not a file"), std::string::npos);
    EXPECT_EQ(script_.transcript().find("Create new?"), std::string::npos);

    writeFile(dir_.file("my tape.bin"), "AB");
    run({"1", "my tape.bin"});
    EXPECT_STREQ(getTapeName(), "MY TAPE.CAS");
    EXPECT_EQ(tapeLen, 2);
    closeTape();
}

TEST_F(MainMenu, ImageThatCannotBeLoadedIsReportedAndChangesNothing) {
    writeFile(dir_.file("SHORT.IMG"), std::string(1000, '\x11'));
    writeFile(dir_.file("image.tmp"), "the user's own file");
    Bank02[0x100] = 0x42;
    script_.typeLine("7");
    script_.type(" ");  // the key that dismisses the message
    std::strcpy(imgName, "SHORT.IMG");
    run({});
    EXPECT_NE(said().find("Couldn't load image!"), std::string::npos);
    EXPECT_NE(said().find("SHORT.IMG: too short: 1000 bytes, 180675 needed"), std::string::npos)
        << "the reason follows";
    EXPECT_EQ(Bank02[0x100], 0x42);
    EXPECT_EQ(readFile(dir_.file("image.tmp")), "the user's own file");
}

TEST_F(MainMenu, SavedImageLoadsBack) {
    std::strcpy(imgName, "SLOT.IMG");
    Bank02[0x100] = 0x42;
    run({"8"});
    Bank02[0x100] = 0x00;
    run({"7"});
    EXPECT_EQ(Bank02[0x100], 0x42);
    EXPECT_EQ(readFile(dir_.file("SLOT.IMG")).size(), 180675u);
}

// Every item that writes a file or starts or stops a recording says what
// it did, on the terminal at once and over the picture when the machine
// runs on.
TEST_F(MainMenu, ActionsAreTold) {
    testing::internal::CaptureStderr();
    run({"6", "8", "3", "take", "5", "5", "4", "noise", "4", ""});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Saved svi000.bmp\n"
              "Saved QUICK.IMG\n"
              "Recording PSG to TAKE.PSG\n"
              "PSG recording stopped after 0 frames\n"
              "Recording samples to NOISE.SMP\n"
              "Sample recording stopped\n");
    EXPECT_STREQ(lastNotice(), "Sample recording stopped");
    clearNotice();
}

// A name longer than a DOS-era field of 63 characters is an ordinary name.
TEST_F(MainMenu, LongNamesAreTaken) {
    std::string longName(200, 'n');
    script_.typeLine("4");
    script_.typeLine(longName);
    run({});
    EXPECT_EQ(std::string(smpName), std::string(200, 'N') + ".SMP");
    EXPECT_EQ(script_.transcript().find("Name too long"), std::string::npos);
}

TEST_F(MainMenu, NewPsgFileIsCreatedOnlyWhenTheRecordingStarts) {
    run({"3", "new"});
    EXPECT_STREQ(psgName, "NEW.PSG");
    EXPECT_FALSE(fileExists("NEW.PSG"));
    run({"5"});
    EXPECT_EQ(readFile(dir_.file("NEW.PSG")), "");
    EXPECT_EQ(PSGframes, 0);
}

// A name whose cut at its first dot would write to another existing file
// than the one typed is refused for the recordings and told for the
// image; names that cannot be written are refused.
TEST_F(MainMenu, RecordingNamesThatWouldWriteAnotherFileAreRefused) {
    writeFile(dir_.file("TAKE.PSG"), "keep");
    writeFile(dir_.file("TAKE.SMP"), "keep");
    writeFile(dir_.file("TAKE.IMG"), "keep");
    ASSERT_EQ(mkdir(dir_.file("FOLDER.SMP").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    for (const char* line : {"3", "take.2", " ", "4", "take.2", " ", "4", "folder", " ", "2", "take.2", " "})
        script_.typeLine(line);
    run({});
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(psgName, "");
    EXPECT_STREQ(smpName, "");
    EXPECT_STREQ(imgName, "TAKE.IMG") << "kept: the image may be loaded";
    const std::string& t = said();
    EXPECT_NE(t.find("take.2 would be written as TAKE.PSG, another file that exists already"), std::string::npos);
    EXPECT_NE(t.find("take.2 would be written as TAKE.SMP, another file that exists already"), std::string::npos);
    EXPECT_NE(t.find("take.2 would be written as TAKE.IMG, another file that exists already"), std::string::npos);
    EXPECT_NE(t.find("Cannot write FOLDER.SMP: not a regular file but a folder"), std::string::npos);
    EXPECT_EQ(readFile(dir_.file("TAKE.PSG")), "keep");
    run({"3", "take.psg"});
    EXPECT_STREQ(psgName, "TAKE.PSG") << "the name as typed";
}

// A save, a screenshot or a recording start that fails says why in the
// menu, on the terminal and (from the next picture) over the picture, and
// the old file stays.
TEST_F(MainMenu, FailedSavesAreToldAndKeepTheOldFile) {
    writeFile(dir_.file("RO.IMG"), "the old image");
    ASSERT_EQ(chmod(dir_.file("RO.IMG").c_str(), 0444), 0);
    std::strcpy(imgName, "RO.IMG");
    testing::internal::CaptureStderr();
    script_.typeLine("8");
    script_.type(" ");
    run({});
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Cannot save image RO.IMG: the file is read-only\n");
    EXPECT_NE(this->said().find("Cannot save image RO.IMG: the file is read-only"), std::string::npos);
    EXPECT_NE(noticeToShow(SDL_GetTicks64()), nullptr) << "over the picture once the menu is left";
    EXPECT_EQ(readFile(dir_.file("RO.IMG")), "the old image");

    ASSERT_EQ(mkdir(dir_.file("svi000.bmp").c_str(), 0755), 0);   // no file: the search takes it
    testing::internal::CaptureStderr();
    clearNotice();
    script_.typeLine("6");
    script_.type(" ");
    run({});
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Cannot write the screenshot svi000.bmp: not a regular file but a folder\n");
    EXPECT_NE(this->said().find("Cannot write the screenshot svi000.bmp"), std::string::npos);
    clearNotice();
}

TEST(MenuHelpers, CutextShowsTheFileWithoutItsFolders) {
    EXPECT_STREQ(cutext("GAMES\\BOOT.ROM"), "BOOT.ROM");
    EXPECT_STREQ(cutext("a/b\\C.CAS"), "C.CAS");
    EXPECT_STREQ(cutext("PLAIN.ROM"), "PLAIN.ROM");
}

// The menu shows the state file beside the image lines and has its items
// below the numbered ones, by letter.
TEST_F(MainMenu, ShowsTheStateFileAndItsItems) {
    run({});
    EXPECT_EQ(at(50, 14), "State:     QUICK.STA");
    EXPECT_EQ(at(50, 15), "RAM image: QUICK.IMG");
    EXPECT_EQ(script_.rowText(19).substr(4, 20), "F. Change state file");
    EXPECT_EQ(script_.rowText(20).substr(4, 24), "L. Load state and resume");
    EXPECT_EQ(script_.rowText(21).substr(4, 24), "S. Save state and resume");
    run({"f", "saves/slot.1"});
    EXPECT_STREQ(stateName, "SAVES/SLOT.STA");
    EXPECT_EQ(at(50, 14), "State:     SLOT.STA");
    run({" F ", ""});
    EXPECT_STREQ(stateName, "QUICK.STA") << "an empty answer: the quick state again";
}

// L and S end the menu and are served at the frame's end; a state that
// would be refused is told in the menu, which stays.
TEST_F(MainMenu, LoadAndSaveResumeAndAreServedAtTheFramesEnd) {
    run({"L"});
    EXPECT_NE(said().find("Cannot load state QUICK.STA: not found in "), std::string::npos) << said();
    serveStateAsks();
    EXPECT_FALSE(fileExists("QUICK.STA"));

    VRAM[0] = 0x5A;
    script_.typeLine("s");
    mainmenu();
    EXPECT_FALSE(fileExists("QUICK.STA")) << "not before the frame's end";
    serveStateAsks();
    EXPECT_EQ(std::string(lastNotice()), "Saved QUICK.STA");
    ASSERT_TRUE(fileReadable("QUICK.STA"));

    VRAM[0] = 0x11;
    script_.typeLine("l");
    mainmenu();
    EXPECT_EQ(VRAM[0], 0x11);
    serveStateAsks();
    EXPECT_EQ(VRAM[0], 0x5A);
    EXPECT_EQ(std::string(lastNotice()), "Loaded QUICK.STA");

    const std::string prompts = "--> ";
    const size_t before = script_.transcript().size();
    run({"L x", "13", "SS"});   // a letter alone, nothing else: each asks again
    size_t n = 0;
    for (size_t p = before; (p = script_.transcript().find(prompts, p)) != std::string::npos; ++p) ++n;
    EXPECT_EQ(n, 4u);
}

// What the menu says of a failed action stays in the prompt's area, left
// of the status block, and asks for the key it waits for; the menu goes on
// as before, and the next choice works and says so under the prompt.
TEST_F(MainMenu, AFailedScreenshotIsToldLeftOfTheStatusAndTheNextChoiceWorks) {
    // Root writes into a read-only folder: the screenshot's name is a
    // folder instead, which no screenshot can replace.
    ASSERT_EQ(mkdir(dir_.file("svi000.bmp").c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    script_.typeLine("6");
    script_.type(" ");
    script_.typeLine("8");
    run({});
    testing::internal::GetCapturedStderr();
    clearNotice();
    EXPECT_NE(said().find("Cannot write the screenshot svi000.bmp: not a regular file but a folder (press a key)"),
              std::string::npos) << said();
    const std::string status = "SMP image: -|WAV image: -|Processor: own rules (-cpu 0)|";
    for (const std::string& shown : statusAtKeys_) EXPECT_EQ(shown, status) << "the status block while waiting";
    EXPECT_EQ(readFile(dir_.file("QUICK.IMG")).size(), 180675u) << "the next choice works";
    EXPECT_EQ(leftAt(5, 18), "Saved QUICK.IMG") << "and says so under the prompt";
    EXPECT_EQ(leftAt(5, 17), "--> 9");
}

// A message longer than the area is cut short, its hint kept.
TEST_F(MainMenu, AMessageTooLongForTheAreaIsCutAndKeepsItsHint) {
    std::strcpy(imgName, (std::string(120, 'L') + ".IMG").c_str());
    script_.typeLine("7");
    script_.type(" ");
    run({});
    EXPECT_NE(said().find("... (press a key)"), std::string::npos) << said();
    for (const std::string& shown : statusAtKeys_)
        EXPECT_EQ(shown, "SMP image: -|WAV image: -|Processor: own rules (-cpu 0)|");
}

// ESC at a file name's prompt, and the end of the input there, cancel the
// item: no file is made or named, the tape stays in.
TEST_F(MainMenu, EscAtAFilePromptCancelsTheItem) {
    writeFile(dir_.file("IN.CAS"), "AB");
    for (const char* item : {"1", "2", "3", "4", "11", "12", "F", "1 at the end of the input"}) {
        SCOPED_TRACE(item);
        setTapeName("IN.CAS");
        ASSERT_EQ(openTape(), 1);
        const bool ended = std::strlen(item) > 2;
        script_.typeLine(ended ? "1" : item);
        if (ended) {
            mainmenu();
        } else {
            script_.pushKey(kKeyEsc);
            run({});
        }
        EXPECT_STREQ(getTapeName(), "IN.CAS");
        EXPECT_EQ(tapeStatus, 1);
        EXPECT_STREQ(imgName, "QUICK.IMG");
        EXPECT_STREQ(psgName, "");
        EXPECT_STREQ(smpName, "");
        EXPECT_STREQ(wavName, "");
        EXPECT_STREQ(stateName, "QUICK.STA");
        EXPECT_STREQ(diskDrive[0].name, "");
        EXPECT_STREQ(diskDrive[1].name, "");
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) files.push_back(e.path().filename());
        EXPECT_EQ(files, std::vector<std::string>{"IN.CAS"});
        closeTape();
    }
}

// R resets the machine and resumes; I loads the image F11 saved and
// resumes, or says why not and the menu stays; H lists the hot keys.
TEST_F(MainMenu, ResetQuickLoadAndHelpItems) {
    run({});
    EXPECT_EQ(leftAt(5, 22), "R. Reset and resume");
    EXPECT_EQ(leftAt(5, 23), "I. Load image and resume");
    EXPECT_EQ(leftAt(5, 24), "H. Hot keys (Shift+F10)");

    testing::internal::CaptureStderr();
    Bank02[0x100] = 0x42;
    Z80_vars.rPC = 0x1234;
    script_.typeLine("r");
    mainmenu();
    EXPECT_TRUE(script_.scriptDone()) << "R resumes";
    EXPECT_EQ(Bank02[0x100], 0xFF);
    EXPECT_EQ(Z80_vars.rPC, 0);
    EXPECT_STREQ(lastNotice(), "Reset: the machine as at power-on");

    Bank02[0x100] = 0x42;
    script_.typeLine("I");
    script_.type(" ");
    int before = prompts();
    run({});
    EXPECT_NE(said().find("Cannot load image QUICK.IMG: not found in "), std::string::npos) << said();
    EXPECT_EQ(prompts() - before, 2) << "the menu stays";
    ASSERT_TRUE(saveImage("QUICK.IMG"));
    Bank02[0x100] = 0;
    script_.typeLine(" i ");
    mainmenu();
    EXPECT_TRUE(script_.scriptDone()) << "I resumes";
    EXPECT_EQ(Bank02[0x100], 0x42);
    EXPECT_STREQ(lastNotice(), "Loaded QUICK.IMG");
    testing::internal::GetCapturedStderr();
    clearNotice();

    std::vector<std::string> listed;
    script_.onKeyAsked([&](const ScriptedConsole& c) {
        if (c.rowText(3).find("HOT KEYS") == std::string::npos) return;
        for (int row = 5; row <= 23 && !c.rowText(row).empty(); ++row) listed.push_back(c.rowText(row));
    });
    script_.typeLine("h");
    script_.type(" ");
    before = prompts();
    run({});
    std::vector<std::string> table;
    for (const HotKeyLine& k : hotKeyLines()) {
        char line[96];
        std::snprintf(line, sizeof line, "  %-16s%s", k.keys, k.does);
        table.push_back(line);
    }
    EXPECT_EQ(listed, table);
    EXPECT_EQ(prompts() - before, 2) << "back in the menu";
}

// The status block names the file the machine reads: the typed name when
// only that file is there.
TEST_F(MainMenu, TheStatusNamesTheFileOpened) {
    writeFile(dir_.file("svi328.bin"), std::string(32768, '\0'));
    std::strcpy(ROMName, fixTypedName("svi328.bin", ".ROM"));
    run({});
    EXPECT_EQ(at(52, 5), "ROM file: svi328.bin");
    writeFile(dir_.file("SVI328.ROM"), std::string(32768, '\0'));
    run({});
    EXPECT_EQ(at(52, 5), "ROM file: SVI328.ROM") << "the designed name, once it is there";
    forgetTypedNames();
}

}  // namespace
