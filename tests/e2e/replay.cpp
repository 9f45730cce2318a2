// Replays with build/svi, as a user makes and runs them: -record writes
// what was typed, -replay types it again at the same frames and gives the
// same picture at any frame count, the user has the machine once the
// replay has ended, a replay that is no replay (or does not fit the
// machine) stops the start with the file's name and the reason, and a
// recording killed at any moment leaves a replay of its whole frames.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/screenshot.h"
#include "support/run_svi.h"

namespace {

const std::string kTyped = "Replay me\\nline 2";   // -type, from frame 100 on, 6 frames a key

std::vector<std::string> echoRun(const std::string& dir, int frames, std::vector<std::string> more) {
    std::vector<std::string> args = {"-rom",    romPath("echo_keys"),   "-sound", "0", "-speed", "0", "-go",
                                      "-frames", std::to_string(frames), "-snap",  dir + "/SHOT.BMP"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Runs svi in dir and returns its screenshot's bytes ("" and a failure when it did not end well).
std::string shot(const std::string& dir, int frames, const std::vector<std::string>& more) {
    std::remove((dir + "/SHOT.BMP").c_str());
    SviRun run = runSvi(echoRun(dir, frames, more), "", dir);
    EXPECT_EQ(run.status, 0) << run.output;
    return readFile(dir + "/SHOT.BMP");
}

// The frame entries of a replay file: a replay is its head (16 bytes and
// the state) and then entries; the head is the same for the same start.
size_t headSize(const std::string& file) {
    if (file.size() < 16) return file.size();
    return 16 + (static_cast<uint8_t>(file[12]) | static_cast<uint8_t>(file[13]) << 8 |
                 static_cast<uint8_t>(file[14]) << 16 | static_cast<size_t>(static_cast<uint8_t>(file[15])) << 24);
}

// The frames a replay holds, as svi counts them: every whole entry.
int wholeFrames(const std::string& file) {
    int frames = 0;
    for (size_t at = headSize(file); at < file.size(); ++frames) {
        size_t length = 0;
        int digits = 0;
        bool more = true;
        while (more && at + digits < file.size()) {
            length |= static_cast<size_t>(file[at + digits] & 0x7F) << (7 * digits);
            more = file[at + digits] & 0x80;
            ++digits;
        }
        if (more || file.size() - at - digits < length) break;
        at += digits + length;
    }
    return frames;
}

TEST(Replay, GivesThePictureOfTheRecordingAtEveryFrameCount) {
    TempDir dir;
    // One recording of 300 frames, typed; replayed, it is recorded again.
    const std::string recorded = shot(dir.path(), 300, {"-type", kTyped, "-record", "whole"});
    const std::string replay = readFile(dir.file("WHOLE.REP"));
    ASSERT_EQ(wholeFrames(replay), 300);
    for (int n : {101, 180, 300}) {
        SCOPED_TRACE("frame " + std::to_string(n));
        const std::string want = shot(dir.path(), n, {"-type", kTyped, "-record", "part", "-savestate", "a"});
        EXPECT_EQ(shot(dir.path(), n, {"-replay", "part", "-savestate", "b"}), want)
            << "the replay of the run stopped there";
        EXPECT_EQ(readFile(dir.file("B.STA")), readFile(dir.file("A.STA")))
            << "the replay's machine is the recording's, byte for byte";
        ASSERT_FALSE(readFile(dir.file("A.STA")).empty());
        EXPECT_EQ(shot(dir.path(), n, {"-replay", "whole", "-record", "again"}), want)
            << "the longer replay stopped there";
        const std::string again = readFile(dir.file("AGAIN.REP"));
        EXPECT_EQ(wholeFrames(again), n);
        EXPECT_EQ(again, replay.substr(0, again.size())) << "a replay recorded again is the replay's beginning";
    }
    EXPECT_EQ(shot(dir.path(), 300, {"-replay", "whole"}), recorded);
    EXPECT_NE(shot(dir.path(), 300, {}), recorded) << "without the replay nothing is typed";
}

// The keys typed while the replay runs do not reach the machine; what the
// user types once it has ended does.
TEST(Replay, TheUserHasTheMachineOnceItHasEnded) {
    TempDir dir;
    const std::string rom = readFile(romPath("echo_keys"));
    ASSERT_FALSE(shot(dir.path(), 160, {"-type", "ab", "-record", "ab"}).empty());
    Picture got;
    ASSERT_TRUE(readShot(dir.file("SHOT.BMP"), got));
    // -type waits for the replay's end (frame 160) and then types at once.
    shot(dir.path(), 220, {"-replay", "ab", "-type", "cd"});
    ASSERT_TRUE(readShot(dir.file("SHOT.BMP"), got));
    Picture want = textScreen(4);
    paintText(want, rom, 0, 0, "Keys typed:", 15, 4);
    paintText(want, rom, 2, 0, "abcd", 15, 4);
    const int cx = 8 + 6 * 4, cy = 16;
    want.box(cx, cy, cx + 5, cy + 7, got.at(cx, cy));   // the blinking cursor
    EXPECT_TRUE(samePixels(want, got));
}

// A replay cut short in its frames plays its whole frames, without a word;
// cut short before them, or no replay at all, it stops the start.
struct Refusal {
    const char* name;
    std::string (*make)(const std::string& replay);   // the file, from a good replay
    const char* said;                                 // after "Loading replay... FAILED\nR.REP: "
    std::vector<std::string> options = {};            // for the replay run
};

std::string put16(std::string s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
    return s;
}

const Refusal kRefusals[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "empty, not a replay"},
    {"WrongMagic", [](const std::string& r) { return "SVIREPLX" + r.substr(8); }, "not a replay (wrong magic)"},
    {"AMachineImage", [](const std::string&) { return std::string(180675, '\0'); }, "not a replay (wrong magic)"},
    {"CutInItsHeader", [](const std::string& r) { return r.substr(0, 10); },
     "cut short in its header (10 of 16 bytes)"},
    {"AnotherVersion", [](const std::string& r) { return put16(r, 8, 2); },
     "a replay of format version 2; this svi reads version 1"},
    {"CutInItsState", [](const std::string& r) { return r.substr(0, 116); },
     "cut short in its starting state (100 of "},
    {"AnInputOfNoKind", [](const std::string& r) { return r + std::string("\x01\x0F", 2); },
     "frame 21: an input of unknown kind (tag 0x0F) at byte 0 of the frame's inputs"},
    {"AKeyThatIsNone", [](const std::string& r) { return r + std::string("\x03\x11\x80\x00", 4); },
     "frame 21: no key (0x80) at byte 0 of the frame's inputs"},
    {"InputsOutOfOrder", [](const std::string& r) { return r + std::string("\x02\x23\x13", 3); },
     "frame 21: an input out of order (tag 0x13) at byte 1 of the frame's inputs"},
    {"ALengthOfFiveBytes", [](const std::string& r) { return r + std::string("\x80\x80\x80\x80\x01", 5); },
     "frame 21: its length takes more than 4 bytes"},
    {"AStateOfAnotherModel", [](const std::string& r) { return r; }, "its starting state does not fit: ",
     {"-model", "318"}},
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refused : public testing::TestWithParam<Refusal> {};

TEST_P(Refused, StopsTheStartNamingTheFileAndWhy) {
    TempDir dir;
    shot(dir.path(), 20, {"-record", "good"});
    const std::string file = GetParam().make(readFile(dir.file("GOOD.REP")));
    writeFile(dir.file("R.REP"), file);
    std::vector<std::string> args = {"-rom", romPath("echo_keys"), "-sound", "0", "-go", "-frames", "5",
                                     "-replay", "r", "-snap", "s"};
    args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
    SviRun run = runSvi(args, "", dir.path());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("Loading replay... FAILED\nR.REP: ") + GetParam().said), std::string::npos)
        << run.output;
    EXPECT_EQ(readFile(dir.file("R.REP")), file) << "the replay is left as it was";
    EXPECT_EQ(access(dir.file("S.BMP").c_str(), F_OK), -1) << "the emulation never started";
}

INSTANTIATE_TEST_SUITE_P(, Refused, testing::ValuesIn(kRefusals),
                         [](const testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(Replay, ThatIsNoFileStopsTheStart) {
    TempDir dir;
    mkdir(dir.file("FOLDER.REP").c_str(), 0755);
    for (const char* name : {"missing", "folder"}) {
        SviRun run = runSvi({"-rom", romPath("echo_keys"), "-sound", "0", "-go", "-replay", name}, "", dir.path());
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find("Loading replay... FAILED\n"), std::string::npos) << run.output;
    }
}

// -record names a file svi writes: one that cannot be written, the replay
// being run, or another file the cut name would overwrite, stops the start.
TEST(Record, RefusesAFileItMustNotWrite) {
    TempDir dir;
    mkdir(dir.file("LOCKED").c_str(), 0555);
    writeFile(dir.file("TAKE.REP"), "the user's");
    shot(dir.path(), 5, {"-record", "r"});
    struct Case {
        std::vector<std::string> options;
        std::string said;
    };
    const bool root = geteuid() == 0;
    std::vector<Case> cases = {
        {{"-record", "r", "-replay", "r"}, "R.REP is the replay to run; -record must name another file"},
        {{"-record", "take.2"}, "take.2 would be written as TAKE.REP, another file that exists already"},
        {{"-record", "folder"}, ""},
    };
    mkdir(dir.file("FOLDER.REP").c_str(), 0755);
    cases.back().said = "Cannot write the replay FOLDER.REP: ";
    if (!root) cases.push_back({{"-record", "locked/r"}, "Cannot write the replay LOCKED/R.REP: "});
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-rom", romPath("echo_keys"), "-sound", "0", "-go", "-frames", "5"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SviRun run = runSvi(args, "", dir.path());
        EXPECT_EQ(run.status, 1) << c.options[1] << "\n" << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    EXPECT_EQ(readFile(dir.file("TAKE.REP")), "the user's");
}

// svi killed at random moments while it records, at normal and at four
// times normal speed: each time the replay runs, without a word, every
// whole frame the file holds, and gives the picture a run of that many
// frames gives.  (Entries cut short in the middle, which a kill rarely
// makes, are the cut-short case of tests/shell/replay.cpp.)
TEST(Replay, OfARecordingKilledAnywherePlaysItsWholeFrames) {
    TempDir dir;
    std::mt19937 random(24);
    std::uniform_int_distribution<int> delay(0, 2500);
    int kills = 0;
    for (int i = 0; i < 12; ++i) {
        std::remove(dir.file("K.REP").c_str());
        SviProcess svi({"-rom", romPath("echo_keys"), "-sound", "0", "-go", "-type", "killed\\nhere", "-record", "k",
                        "-speed", i % 2 ? "1" : "4"},
                       "", dir.path());
        // The file is there once the first frame has started.
        auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        struct stat st;
        while (svi.running() && stat(dir.file("K.REP").c_str(), &st) != 0 && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        svi.signal(SIGKILL);
        SviRun killed = svi.finish();
        ASSERT_EQ(killed.status, -1) << "svi was killed\n" << killed.output;
        ++kills;
        const std::string file = readFile(dir.file("K.REP"));
        const int frames = wholeFrames(file);
        SCOPED_TRACE("kill " + std::to_string(kills) + " after " + std::to_string(frames) + " frames");
        ASSERT_GE(file.size(), headSize(file)) << "the head is written whole before the first frame";
        if (frames == 0) continue;
        SviRun replay = runSvi({"-rom", romPath("echo_keys"), "-sound", "0", "-speed", "0", "-go", "-frames",
                                std::to_string(frames), "-replay", "k", "-snap", "replayed"},
                               "", dir.path());
        EXPECT_EQ(replay.status, 0) << replay.output;
        EXPECT_EQ(replay.output.find("FAILED"), std::string::npos) << replay.output;
        EXPECT_EQ(readFile(dir.file("REPLAYED.BMP")),
                  shot(dir.path(), frames, {"-type", "killed\\nhere"}));
    }
    EXPECT_EQ(kills, 12);
}

}  // namespace
