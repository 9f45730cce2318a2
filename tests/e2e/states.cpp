// Full machine states in build/svi: -savestate writes the machine as the
// run leaves it and -loadstate starts from one, so a run of 300 frames and
// a run of 200 followed by one of 100 from its state end in the same bytes
// and the same picture; a file that is no state of this machine ends the
// start with the reason and changes no file; the names follow the rules of
// every file option.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/check_disk.h"
#include "support/run_svi.h"

namespace {

struct Program {
    const char* name;
    const char* rom;
    std::vector<std::string> options;
    bool disk;   // the check disk in drive 1
};

// A folder with the program's ROM as SVI.ROM (and its disk), where svi runs.
class Folder {
public:
    explicit Folder(const Program& p) : program_(p) {
        writeFile(dir_.file("SVI.ROM"), readFile(romPath(p.rom)));
        if (p.disk) writeFile(dir_.file("CHECK.DSK"), checkDisk());
    }
    SviRun run(std::vector<std::string> args) const {
        std::vector<std::string> all = {"-sound", "0", "-speed", "0"};
        all.insert(all.end(), program_.options.begin(), program_.options.end());
        if (program_.disk) all.insert(all.end(), {"-disk1", "check"});
        all.insert(all.end(), args.begin(), args.end());
        return runSvi(all, "x", dir_.path());
    }
    std::string file(const std::string& name) const { return readFile(dir_.file(name)); }
    const TempDir& dir() const { return dir_; }

private:
    Program program_;
    TempDir dir_;
};

class SplitRun : public testing::TestWithParam<Program> {};

TEST_P(SplitRun, EndsWhereTheWholeRunEnds) {
    const Program& p = GetParam();
    Folder whole(p), split(p);
    SviRun a = whole.run({"-frames", "300", "-savestate", "end", "-snap", "end"});
    ASSERT_EQ(a.status, 0) << a.output;
    SviRun b = split.run({"-frames", "200", "-savestate", "half"});
    ASSERT_EQ(b.status, 0) << b.output;
    SviRun c = split.run({"-loadstate", "half", "-frames", "100", "-savestate", "end", "-snap", "end"});
    ASSERT_EQ(c.status, 0) << c.output;
    EXPECT_NE(c.output.find("Loading state... OK\n"), std::string::npos) << c.output;

    const std::string state = whole.file("END.STA");
    ASSERT_GT(state.size(), 85000u);
    EXPECT_TRUE(split.file("END.STA") == state) << "the state";
    EXPECT_TRUE(split.file("END.BMP") == whole.file("END.BMP")) << "the picture";
    if (p.disk) {
        EXPECT_TRUE(split.file("CHECK.DSK") == whole.file("CHECK.DSK")) << "the disk";
    }

    SviRun again = whole.run({"-frames", "300", "-savestate", "again"});
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_TRUE(whole.file("AGAIN.STA") == state) << "the same run twice";
}

INSTANTIATE_TEST_SUITE_P(States, SplitRun,
                         testing::Values(Program{"busy", "busy", {}, false}, Program{"demo_cpu1", "demo", {"-cpu", "1"}, false},
                                         Program{"disk_boot", "disk_boot", {}, true},
                                         Program{"col80", "col80", {"-col80", "1"}, false},
                                         // The cycle-timed sound chip's part: a sample played across the
                                         // frames' ends, the tune of the busy program in mode 0.
                                         Program{"sample_chips1", "psg_sample", {"-chips", "1", "-cpu", "1"}, false},
                                         Program{"busy_chips1", "busy", {"-chips", "1"}, false}),
                         [](const testing::TestParamInfo<Program>& i) { return std::string(i.param.name); });

// What ends the start: the designed "Loading ... FAILED" and the reason,
// exit status 1, no state written and the disk as it was.
struct Refused {
    const char* name;
    std::vector<std::string> options;      // given to the run that refuses
    void (*make)(const Folder& f);         // writes S.STA (or not)
    const char* why;                       // the line after FAILED, or its start
};

void madeOn318(const Folder& f) {
    SviRun r = f.run({"-model", "318", "-frames", "5", "-savestate", "s"});
    ASSERT_EQ(r.status, 0) << r.output;
}
void madeHere(const Folder& f) {
    SviRun r = f.run({"-frames", "5", "-savestate", "s"});
    ASSERT_EQ(r.status, 0) << r.output;
}
void cutShort(const Folder& f) {
    madeHere(f);
    writeFile(f.dir().file("S.STA"), f.file("S.STA").substr(0, 1000));
}
void otherVersion(const Folder& f) {
    madeHere(f);
    std::string s = f.file("S.STA");
    s[8] = 7;
    writeFile(f.dir().file("S.STA"), s);
}

const Refused kRefused[] = {
    {"missing", {}, [](const Folder&) {}, "S.STA: not found in "},
    {"not_a_state", {}, [](const Folder& f) { writeFile(f.dir().file("S.STA"), "just some text\n"); },
     "S.STA: not a machine state (it does not begin with SVISTATE)\n"},
    {"another_model", {}, madeOn318, "S.STA: made on an SVI-318; this machine is an SVI-328 (-model)\n"},
    {"another_ram", {"-ram64", "22"}, madeHere,
     "S.STA: made with 64k RAM (bank 02, 21); this machine has 96k RAM (bank 02, 21, 22) (-ram16, -ram64)\n"},
    {"another_cpu", {"-cpu", "1"}, madeHere, "S.STA: made with -cpu 0; this machine runs -cpu 1\n"},
    {"cut_short", {}, cutShort, "S.STA: cut short: its RAM part is 65536 bytes, "},
    {"another_version", {}, otherVersion, "S.STA: format version 7; this svi reads versions 1 and 2\n"},
};

class RefusedState : public testing::TestWithParam<Refused> {};

TEST_P(RefusedState, EndsTheStartAndChangesNoFile) {
    const Refused& r = GetParam();
    const Program disk{"disk_boot", "disk_boot", {}, true};
    Folder f(disk);
    r.make(f);
    const std::string before = f.file("S.STA");
    std::vector<std::string> args = r.options;
    args.insert(args.end(), {"-loadstate", "s", "-frames", "50", "-savestate", "out"});
    SviRun run = f.run(args);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("Loading state... FAILED\n") + r.why), std::string::npos) << run.output;
    EXPECT_EQ(f.file("S.STA"), before);
    EXPECT_FALSE(std::filesystem::exists(f.dir().file("OUT.STA"))) << "no run, no state written";
    EXPECT_TRUE(f.file("CHECK.DSK") == checkDisk()) << "the disk untouched";
}

INSTANTIATE_TEST_SUITE_P(States, RefusedState, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<Refused>& i) { return std::string(i.param.name); });

// -savestate s writes S.STA and -loadstate s reads it; a cut name that is
// another existing file, or a place no file can be written, ends the start
// before anything runs.
TEST(StateNames, FollowTheRulesOfEveryFileOption) {
    const Program busy{"busy", "busy", {}, false};
    Folder f(busy);
    SviRun made = f.run({"-frames", "20", "-savestate", "s"});
    ASSERT_EQ(made.status, 0) << made.output;
    EXPECT_GT(f.file("S.STA").size(), 85000u);
    SviRun loaded = f.run({"-loadstate", "s", "-frames", "1"});
    EXPECT_EQ(loaded.status, 0) << loaded.output;
    EXPECT_NE(loaded.output.find("Loading state... OK\n"), std::string::npos) << loaded.output;

    writeFile(f.dir().file("TAKE.STA"), "mine");
    SviRun clash = f.run({"-frames", "5", "-savestate", "take.2"});
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.output.find("take.2 would be written as TAKE.STA, another file that exists already"),
              std::string::npos) << clash.output;
    EXPECT_EQ(f.file("TAKE.STA"), "mine");
    SviRun nowhere = f.run({"-frames", "5", "-savestate", "nofolder/x"});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.output.find("Cannot write the machine state NOFOLDER/X.STA: "), std::string::npos)
        << nowhere.output;
    EXPECT_EQ(nowhere.output.find("Emulation stopped"), std::string::npos) << "nothing ran";
}

}  // namespace
