// The libretro core as a frontend sees it: build/svi_libretro.so loaded
// with dlopen by the project's own small frontend (frontend.h), on the
// project's ROMs standing in for the BASIC ROM in the system folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/screenshot.h"
#include "libretro/frontend.h"
#include "support/check_disk.h"
#include "support/run_svi.h"

namespace {

constexpr int kFrameSamples = 440;   // 22000 Hz at 50 frames a second

std::string tape(const std::string& name) { return std::string(SVI_ROM_DIR) + "/" + name + ".cas"; }

// A screenshot holds the colour indices of the picture with the colour set
// as its palette; the core gives the colours the window shows.  Entry 16,
// the backdrop, is the colour of video register 7 there, so its pixels
// must all have one colour, whichever it is.
struct Shot {
    Picture indices;
    uint32_t colour[16] = {};
};

Shot readShotFile(const std::string& path) {
    Shot s;
    EXPECT_TRUE(readShot(path, s.indices));
    const std::string file = readFile(path);
    for (size_t i = 0; i < 16 && file.size() > 54 + 64; ++i) {
        const size_t at = 54 + 4 * i;   // the palette's B, G, R, 0
        s.colour[i] = uint32_t(uint8_t(file[at + 2])) << 16 | uint32_t(uint8_t(file[at + 1])) << 8 |
                      uint8_t(file[at]);
    }
    return s;
}

// The same frame of the same program from build/svi: its -snap.
Shot nativeFrame(const TempDir& dir, const std::string& rom, int frames, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"-go", "-rom", romPath(rom), "-sound", "0", "-speed", "0",
                                     "-frames", std::to_string(frames), "-snap", dir.file("NATIVE.BMP")};
    args.insert(args.end(), more.begin(), more.end());
    const SviRun r = runSvi(args, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    return readShotFile(dir.file("NATIVE.BMP"));
}

testing::AssertionResult samePicture(const Shot& want, const retro::Frame& got) {
    if (got.width != 256 || got.height != 192)
        return testing::AssertionFailure() << "the core's frame is " << got.width << " x " << got.height;
    int64_t backdrop = -1;
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint8_t i = want.indices.at(x, y);
            const uint32_t c = got.at(unsigned(x), unsigned(y));
            if (i == 16 && backdrop < 0) backdrop = c;
            const int64_t wanted = i == 16 ? backdrop : i < 16 ? int64_t(want.colour[i]) : -2;
            if (c != wanted)
                return testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << c
                                                   << ", the screenshot's colour " << std::dec << int(i) << " is "
                                                   << std::hex << wanted;
        }
    }
    return testing::AssertionSuccess();
}

bool anyMessageHas(const retro::Seen& seen, const std::string& text) {
    for (const std::string& m : seen.messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

bool anyLogLineHas(const retro::Seen& seen, const std::string& text) {
    for (const retro::LogLine& l : seen.log)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// The core in a frontend with a system folder (the BIOS) and a save folder
// of its own.
class Core : public testing::Test {
protected:
    // The BIOS is the project's ROM rom, as name in the system folder.
    void withBios(const std::string& rom, const std::string& name = "SVI.ROM") {
        writeFile(system.file(name), readFile(romPath(rom)));
    }
    // Loads the core and the content (none: ""); false when it refused.
    bool start(const std::string& content = "") {
        fe.setSystemDirectory(system.path());
        fe.setSaveDirectory(saves.path());
        std::string why;
        if (!fe.load(SVI_CORE, why)) {
            ADD_FAILURE() << why;
            return false;
        }
        return fe.loadGame(content);
    }
    // Holds the key for three frames, then lets it go for three.
    void tap(unsigned key) {
        fe.key(key, true);
        fe.run(3);
        fe.key(key, false);
        fe.run(3);
    }
    uint8_t ram(unsigned address) { return fe.memory(RETRO_MEMORY_SYSTEM_RAM)[address - 0x8000]; }

    TempDir system, saves, content;
    retro::Frontend fe;
};

// ---- What the frontend is told ------------------------------------------------

TEST_F(Core, TellsWhatItIsAndHowItShowsAndSounds) {
    withBios("demo");
    ASSERT_TRUE(start());
    const retro_system_info& info = fe.systemInfo();
    EXPECT_STREQ(info.library_name, "svi");
    EXPECT_STREQ(info.valid_extensions, "cas|rom|dsk|img");
    EXPECT_TRUE(info.need_fullpath);
    EXPECT_TRUE(fe.seen().supportsNoGame);
    EXPECT_EQ(fe.seen().pixelFormat, RETRO_PIXEL_FORMAT_XRGB8888);
    const retro_system_av_info& av = fe.avInfo();
    EXPECT_EQ(av.geometry.base_width, 256u);
    EXPECT_EQ(av.geometry.base_height, 192u);
    EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
    EXPECT_DOUBLE_EQ(av.timing.fps, 50.0);
    EXPECT_DOUBLE_EQ(av.timing.sample_rate, 22000.0);
    // Both joysticks on the D-pad and two fire buttons, for the remapping screen.
    EXPECT_EQ(fe.seen().inputDescriptors.size(), 12u);
    EXPECT_TRUE(fe.seen().unknownCommands.empty());
    // The frontend's input is polled once a frame, before it is read.
    fe.run(10);
    EXPECT_EQ(fe.seen().inputPolls, 10u);
}

// The options reach every frontend: with labels and help through the
// newer interface, as a plain list of values through the oldest.
class Options : public Core, public testing::WithParamInterface<unsigned> {};

TEST_P(Options, AreDeclaredWithTheProgramsDefaults) {
    fe.setCoreOptionsVersion(GetParam());
    withBios("demo");
    ASSERT_TRUE(start());
    const std::vector<std::pair<std::string, std::string>> wanted = {
        {"svi_model", "328"}, {"svi_ram", "standard"}, {"svi_cpu", "0"},      {"svi_chips", "0"}, {"svi_col80", "0"},
        {"svi_disksides", "0"}, {"svi_sprites", "0"},  {"svi_screen", "0"}};
    for (const auto& [key, first] : wanted) {
        if (GetParam() == 0) {
            ASSERT_TRUE(fe.seen().variables.count(key)) << key;
            const std::string& text = fe.seen().variables.at(key);
            EXPECT_NE(text.find("; " + first), std::string::npos) << key << ": " << text;
            continue;
        }
        bool found = false;
        for (const retro::CoreOption& o : fe.seen().options) {
            if (o.key != key) continue;
            found = true;
            EXPECT_EQ(o.defaultValue, first) << key;
            EXPECT_GE(o.values.size(), 2u) << key;
            EXPECT_FALSE(o.info.empty()) << key;
        }
        EXPECT_TRUE(found) << key;
    }
}

INSTANTIATE_TEST_SUITE_P(, Options, testing::Values(0u, 1u, 2u));

// ---- The BIOS ---------------------------------------------------------------------

TEST_F(Core, WithoutTheBasicRomRefusesToStartAndSaysWhereItLooked) {
    EXPECT_FALSE(start());
    ASSERT_FALSE(fe.seen().messages.empty());
    const std::string& m = fe.seen().messages.back();
    EXPECT_NE(m.find("SVI.ROM"), std::string::npos) << m;
    EXPECT_NE(m.find(system.path()), std::string::npos) << m;
    EXPECT_TRUE(anyLogLineHas(fe.seen(), system.path()));
}

class BiosName : public Core, public testing::WithParamInterface<const char*> {};

TEST_P(BiosName, IsFoundWhateverItsCase) {
    withBios("demo", GetParam());
    ASSERT_TRUE(start());
    fe.run(100);
    EXPECT_TRUE(samePicture(nativeFrame(content, "demo", 100), fe.seen().frame));
}

INSTANTIATE_TEST_SUITE_P(, BiosName, testing::Values("SVI.ROM", "svi.rom", "svi328.rom", "SVI318.ROM"));

TEST_F(Core, ABasicRomTooShortIsRefusedWithItsReason) {
    writeFile(system.file("SVI.ROM"), std::string(1000, '\0'));
    EXPECT_FALSE(start());
    ASSERT_FALSE(fe.seen().messages.empty());
    const std::string& m = fe.seen().messages.back();
    EXPECT_NE(m.find(system.file("SVI.ROM")), std::string::npos) << m;
    EXPECT_NE(m.find("1000"), std::string::npos) << m;
    EXPECT_EQ(m.find("-rom"), std::string::npos) << m;   // no option of the program's to give inside a frontend
}

// A start that fails after the ROM (a disk that is no disk) says the reason
// and leaves nothing in: the tape, the disk and their claims go.
TEST_F(Core, ContentThatCannotBeUsedIsRefusedWithItsReason) {
    withBios("demo");
    const std::string dsk = content.file("small.dsk");
    writeFile(dsk, "not a disk");
    EXPECT_FALSE(start(dsk));
    ASSERT_FALSE(fe.seen().messages.empty());
    EXPECT_NE(fe.seen().messages.back().find("svi cannot start"), std::string::npos) << fe.seen().messages.back();
    EXPECT_NE(fe.seen().messages.back().find("SMALL.DSK"), std::string::npos) << fe.seen().messages.back();
}

// ---- Picture, sound, input -------------------------------------------------------

struct PictureCase {
    const char* rom;
    int frames;
};

class Frames : public Core, public testing::WithParamInterface<PictureCase> {};

TEST_P(Frames, IsTheProgramsScreenshotOfTheSameFrame) {
    withBios(GetParam().rom);
    ASSERT_TRUE(start());
    fe.run(GetParam().frames);
    EXPECT_TRUE(samePicture(nativeFrame(content, GetParam().rom, GetParam().frames), fe.seen().frame));
    EXPECT_EQ(fe.seen().framesGiven, uint64_t(GetParam().frames));
}

INSTANTIATE_TEST_SUITE_P(, Frames,
                         testing::Values(PictureCase{"demo", 120}, PictureCase{"screen_g2", 30},
                                         PictureCase{"screen_mc", 30}, PictureCase{"busy", 77}),
                         [](const auto& info) { return std::string(info.param.rom); });

// The tone ROM's 440.4 Hz in both channels, for one second: the frame-timed
// chip's 22000 Hz, 440 samples a frame, or the exact chips' 48,000 Hz, 960
// samples a frame, whose frame of 71,364 T-states plays 0.32 % low.
struct ToneCase {
    const char* name;
    const char* chips;
    double rate;
    size_t frameSamples;
    int rises;   // rising zero crossings in 50 frames
};

class Tone : public Core, public testing::WithParamInterface<ToneCase> {};

TEST_P(Tone, ComesOutAsEqualStereoSamplesAtItsPitch) {
    withBios("tone");
    fe.setOption("svi_chips", GetParam().chips);
    ASSERT_TRUE(start());
    EXPECT_DOUBLE_EQ(fe.avInfo().timing.sample_rate, GetParam().rate);
    fe.run(10);
    fe.clearAudio();
    fe.run(50);
    const std::vector<int16_t>& a = fe.seen().audio;
    ASSERT_EQ(a.size(), 2 * 50 * GetParam().frameSamples);
    int rises = 0;
    for (size_t i = 0; i + 1 < a.size() / 2; ++i) {
        ASSERT_EQ(a[2 * i], a[2 * i + 1]) << "frame " << i;
        if (a[2 * i] < 0 && a[2 * i + 2] >= 0) ++rises;
    }
    EXPECT_NEAR(rises, GetParam().rises, 3);
}

INSTANTIATE_TEST_SUITE_P(, Tone,
                         testing::Values(ToneCase{"FrameTimed", "0", 22000.0, size_t(kFrameSamples), 440},
                                         ToneCase{"ExactChips", "1", 48000.0, 960, 439}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Core, FramesNeitherShownNorPlayedDrawAndSoundNothingAndTheMachineRunsTheSame) {
    withBios("busy");
    ASSERT_TRUE(start());
    fe.run(1);
    fe.setAudioVideoEnable(0);
    fe.clearAudio();
    fe.run(60);
    EXPECT_TRUE(fe.seen().audio.empty());
    EXPECT_EQ(fe.seen().framesDuped, 60u);   // the picture handed on again, not drawn
    fe.setAudioVideoEnable(3);
    fe.run(1);
    EXPECT_EQ(fe.seen().audio.size(), size_t(2 * kFrameSamples));
    EXPECT_TRUE(samePicture(nativeFrame(content, "busy", 62), fe.seen().frame));
}

// The demo keeps joystick 1's directions at 0xC003 (PSG register 14, bits
// 0-3, 0 held) and its fire at 0xC004 (port 0x98 bit 4, 0 held).
struct PadCase {
    const char* name;
    unsigned port, id;
    uint8_t dirs, fire;
};

class Pad : public Core, public testing::WithParamInterface<PadCase> {};

TEST_P(Pad, IsTheSviJoystickOfItsPort) {
    withBios("demo");
    ASSERT_TRUE(start());
    fe.run(20);
    EXPECT_EQ(ram(0xC003) & 0x0F, 0x0F);
    EXPECT_EQ(ram(0xC004) & 0x10, 0x10);
    fe.setJoypad(GetParam().port, GetParam().id, true);
    fe.run(3);
    EXPECT_EQ(ram(0xC003) & 0x0F, GetParam().dirs);
    EXPECT_EQ(ram(0xC004) & 0x10, GetParam().fire);
    fe.setJoypad(GetParam().port, GetParam().id, false);
    fe.run(3);
    EXPECT_EQ(ram(0xC003) & 0x0F, 0x0F);
}

INSTANTIATE_TEST_SUITE_P(, Pad,
                         testing::Values(PadCase{"Up", 0, RETRO_DEVICE_ID_JOYPAD_UP, 0x0E, 0x10},
                                         PadCase{"Down", 0, RETRO_DEVICE_ID_JOYPAD_DOWN, 0x0D, 0x10},
                                         PadCase{"Left", 0, RETRO_DEVICE_ID_JOYPAD_LEFT, 0x0B, 0x10},
                                         PadCase{"Right", 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x07, 0x10},
                                         PadCase{"B", 0, RETRO_DEVICE_ID_JOYPAD_B, 0x0F, 0x00},
                                         PadCase{"A", 0, RETRO_DEVICE_ID_JOYPAD_A, 0x0F, 0x00},
                                         PadCase{"SecondPadIsJoystick2", 1, RETRO_DEVICE_ID_JOYPAD_RIGHT, 0x0F,
                                                 0x10}),
                         [](const auto& info) { return std::string(info.param.name); });

// echo_keys.asm counts the keys typed at 0xC000 and keeps them from 0xC002.
TEST_F(Core, KeysTypedReachTheSviKeyboardByPosition) {
    withBios("echo_keys");
    ASSERT_TRUE(start());
    fe.run(10);
    for (unsigned k : {RETROK_h, RETROK_i, RETROK_SPACE}) tap(k);
    fe.key(RETROK_LSHIFT, true);
    fe.run(2);
    tap(RETROK_1);
    fe.key(RETROK_LSHIFT, false);
    fe.run(2);
    tap(RETROK_RETURN);
    // No hot key acts inside a frontend: F10 and F12 are the SVI's keys
    // (nothing it echoes), and the machine runs on.
    tap(RETROK_F10);
    tap(RETROK_F12);
    tap(RETROK_a);
    ASSERT_EQ(ram(0xC000), 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&fe.memory(RETRO_MEMORY_SYSTEM_RAM)[0x4002]), 6),
              "hi !\ra");
}

// ---- Content -----------------------------------------------------------------------

struct Stamp {
    std::string bytes;
    struct timespec modified;
};

Stamp stamp(const std::string& path) {
    struct stat st = {};
    stat(path.c_str(), &st);
    return {readFile(path), st.st_mtim};
}

bool unchanged(const Stamp& was, const std::string& path) {
    const Stamp now = stamp(path);
    return now.bytes == was.bytes && now.modified.tv_sec == was.modified.tv_sec &&
           now.modified.tv_nsec == was.modified.tv_nsec;
}

TEST_F(Core, ATapeStartsItsFirstProgramAndWritesOnlyItsCopyInTheSaveFolder) {
    withBios("mini_basic");
    const std::string cas = content.file("hello.cas");
    writeFile(cas, readFile(tape("hello")));
    const Stamp before = stamp(cas);
    ASSERT_TRUE(start(cas));
    fe.run(200);
    EXPECT_TRUE(samePicture(nativeFrame(content, "mini_basic", 200, {"-tapa", tape("hello")}), fe.seen().frame));
    // csave writes the program again, onto the copy.
    for (unsigned k : {RETROK_c, RETROK_s, RETROK_a, RETROK_v, RETROK_e, RETROK_RETURN}) tap(k);
    fe.run(100);
    fe.unloadGame();
    EXPECT_TRUE(unchanged(before, cas));
    const std::string copy = readFile(saves.file("hello.cas"));
    EXPECT_GT(copy.size(), before.bytes.size());
    EXPECT_EQ(copy.compare(0, before.bytes.size(), before.bytes), 0);
}

// The copy is the whole file: a tape longer than the 512 KB the machine
// uses keeps the rest, as the program keeps it.
TEST_F(Core, TheCopyOfALongTapeIsTheWholeFile) {
    withBios("mini_basic");
    const std::string cas = content.file("long.cas");
    writeFile(cas, readFile(tape("hello")) + std::string(600000, '\x55'));
    ASSERT_TRUE(start(cas));
    fe.run(5);
    fe.unloadGame();
    EXPECT_EQ(readFile(saves.file("long.cas")), readFile(cas));
}

// The check disk's program writes sector 5 of track 39 (disk_check.asm).
TEST_F(Core, ADiskGoesInDriveOneWithTheCardAndItsWritesOnlyIntoItsCopy) {
    withBios("disk_boot");
    const std::string dsk = content.file("work.dsk");
    writeFile(dsk, checkDisk());
    const Stamp before = stamp(dsk);
    ASSERT_TRUE(start(dsk));
    fe.run(300);
    EXPECT_TRUE(samePicture(nativeFrame(content, "disk_boot", 300, {"-fdc", "1", "-disk1", saves.file("work.dsk")}),
                            fe.seen().frame));
    fe.unloadGame();
    EXPECT_TRUE(unchanged(before, dsk));
    const std::string copy = readFile(saves.file("work.dsk"));
    ASSERT_EQ(copy.size(), before.bytes.size());
    EXPECT_NE(copy, before.bytes);
}

TEST_F(Core, ACartridgeIsPluggedInAndRuns) {
    withBios("cart_boot");
    const std::string cart = content.file("game.rom");
    writeFile(cart, readFile(romPath("spine")));
    ASSERT_TRUE(start(cart));
    fe.run(20);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&fe.memory(RETRO_MEMORY_SYSTEM_RAM)[0x4000]), 8),
              "SVISPINE");
}

TEST_F(Core, ContentOfAnotherKindIsRefusedByName) {
    withBios("demo");
    const std::string other = content.file("notes.txt");
    writeFile(other, "hello");
    EXPECT_FALSE(start(other));
    EXPECT_TRUE(anyMessageHas(fe.seen(), "notes.txt"));
}

// ---- States --------------------------------------------------------------------------

struct Stretch {
    std::vector<std::vector<uint32_t>> frames;
    std::vector<int16_t> audio;
    std::vector<uint8_t> stateAfter;
};

Stretch runFor(retro::Frontend& fe, int frames) {
    Stretch r;
    fe.clearAudio();
    for (int i = 0; i < frames; ++i) {
        fe.run(1);
        r.frames.push_back(fe.seen().frame.pixels);
    }
    r.audio = fe.seen().audio;
    r.stateAfter = fe.serialize();
    return r;
}

struct StateCase {
    const char* name;
    const char* bios;
    const char* tape;    // content, or none
    int before;          // frames run before the state is taken
    bool exactChips = false;
};

class States : public Core, public testing::WithParamInterface<StateCase> {};

// Serialized, run, put back and run again: the same frames, samples and
// states, every state of the one size the core gives.
TEST_P(States, PutBackRunTheSameFramesAndSamples) {
    withBios(GetParam().bios);
    if (GetParam().exactChips) fe.setOption("svi_chips", "1");
    std::string cas;
    if (GetParam().tape) {
        cas = content.file("t.cas");
        writeFile(cas, readFile(tape(GetParam().tape)));
    }
    ASSERT_TRUE(start(cas));
    fe.run(GetParam().before);
    const size_t size = fe.core().serialize_size();
    const std::vector<uint8_t> taken = fe.serialize();
    ASSERT_EQ(taken.size(), size);
    const Stretch first = runFor(fe, 150);
    ASSERT_TRUE(fe.unserialize(taken));
    const Stretch again = runFor(fe, 150);
    EXPECT_EQ(fe.core().serialize_size(), size);
    EXPECT_TRUE(first.frames == again.frames);
    EXPECT_TRUE(first.audio == again.audio);
    EXPECT_TRUE(first.stateAfter == again.stateAfter);
    EXPECT_FALSE(first.frames.front() == first.frames.back()) << "the program shows nothing that moves";
}

INSTANTIATE_TEST_SUITE_P(, States,
                         testing::Values(StateCase{"BusyProgram", "busy", nullptr, 30},
                                         StateCase{"DemoWithItsTune", "demo", nullptr, 100},
                                         // Taken while autorun waits for BASIC and types.
                                         StateCase{"WhileAutorunTypes", "mini_basic", "hello", 40},
                                         // the cycle-timed sound chip's own part, the demo's tune at 48 kHz
                                         StateCase{"DemoWithExactChips", "demo", nullptr, 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Core, AStateThatIsNotOneIsRefusedAndChangesNothing) {
    withBios("busy");
    ASSERT_TRUE(start());
    fe.run(30);
    const std::vector<uint8_t> good = fe.serialize();
    std::vector<uint8_t> cut(good.begin(), good.begin() + 100), garbage(good.size(), 0x5A), damaged = good;
    damaged[4 + 10] ^= 0xFF;   // inside the machine state's header
    for (const auto* bad : {&cut, &garbage, &damaged}) EXPECT_FALSE(fe.unserialize(*bad));
    EXPECT_TRUE(fe.serialize() == good);
    EXPECT_TRUE(anyLogLineHas(fe.seen(), "cannot load the state"));
}

// ---- Memory, reset, options ---------------------------------------------------------

TEST_F(Core, MemoryMapsAreTheMainRamAndTheVideoRam) {
    withBios("spine");
    ASSERT_TRUE(start());
    fe.run(10);
    ASSERT_EQ(fe.memory(RETRO_MEMORY_SYSTEM_RAM).size(), 32768u);
    ASSERT_EQ(fe.memory(RETRO_MEMORY_VIDEO_RAM).size(), 16384u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&fe.memory(RETRO_MEMORY_SYSTEM_RAM)[0x4000]), 8),
              "SVISPINE");
    // A cheat's poke reaches the machine: the spine counts frames at 0xC010.
    fe.memory(RETRO_MEMORY_SYSTEM_RAM)[0x4010] = 0;
    fe.memory(RETRO_MEMORY_SYSTEM_RAM)[0x4011] = 0x40;
    fe.run(1);
    EXPECT_EQ(ram(0xC011), 0x40);
    EXPECT_EQ(ram(0xC010), 1);
}

// A poke into the video RAM shows: echo_keys's name table is at 0x0000, its
// first cell ("K" of "Keys typed:") covers x 8-13, y 0-7.
TEST_F(Core, APokeIntoTheVideoRamShowsOnThePicture) {
    withBios("echo_keys");
    ASSERT_TRUE(start());
    fe.run(10);
    auto cell = [&] {
        std::vector<uint32_t> pixels;
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 8; x < 14; ++x) pixels.push_back(fe.seen().frame.at(x, y));
        return pixels;
    };
    const std::vector<uint32_t> before = cell();
    fe.run(1);
    ASSERT_EQ(cell(), before) << "the cell changes by itself";
    fe.memory(RETRO_MEMORY_VIDEO_RAM)[0x0000] = 0x00;   // a blank
    fe.run(1);
    EXPECT_NE(cell(), before);
}

TEST_F(Core, ResetIsTheMachinesOwnAndAnOptionForAnotherMachineWaitsForIt) {
    withBios("spine");
    ASSERT_TRUE(start());
    fe.run(50);
    EXPECT_GE(ram(0xC010), 40);
    fe.reset();
    fe.run(5);
    EXPECT_LE(ram(0xC010), 6);
    fe.setOption("svi_cpu", "1");
    fe.run(1);
    EXPECT_TRUE(anyMessageHas(fe.seen(), "next reset"));
    const size_t logged = fe.seen().log.size();
    fe.run(50);
    fe.reset();
    // The machine was started again, with the processor mode chosen.
    bool startedAgain = false;
    for (size_t i = logged; i < fe.seen().log.size(); ++i)
        if (fe.seen().log[i].text.find("Loading ROM... OK") != std::string::npos) startedAgain = true;
    EXPECT_TRUE(startedAgain);
    fe.run(5);
    EXPECT_LE(ram(0xC010), 6);
}

TEST_F(Core, TheScreenShownIsAnOptionWithItsOwnGeometry) {
    withBios("col80");
    fe.setOption("svi_col80", "1");
    fe.setOption("svi_screen", "80");
    ASSERT_TRUE(start());
    fe.run(5);
    const unsigned width = fe.seen().frame.width;
    EXPECT_GT(width, 256u);
    EXPECT_EQ(fe.avInfo().geometry.base_width, width);
    fe.setOption("svi_screen", "0");
    fe.run(2);
    EXPECT_EQ(fe.seen().frame.width, 256u);
    ASSERT_FALSE(fe.seen().geometries.empty());
    EXPECT_EQ(fe.seen().geometries.back().base_width, 256u);
}

}  // namespace
