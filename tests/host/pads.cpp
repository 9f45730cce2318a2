// Gamepads and dropped files as the host hands them on: SDL's virtual
// joysticks stand in for pads plugged in, moved and unplugged, and drop
// events are pushed into SDL's queue as the window would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/notice.h"
#include "support/fifo.h"
#include "support/run_svi.h"
#include "support/sdl_events.h"
#include "support/virtual_pad.h"

namespace {

uint8_t joystickBits[3];            // by SVI joystick, as the handler last got them
std::vector<std::string> dropped;   // paths the drop handler got

void onPad(int n, uint8_t bits) {
    ASSERT_TRUE(n == 1 || n == 2) << n;
    joystickBits[n] = bits;
}

class Pads : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hostInit()) << hostError();
        hostSetPadHandler(onPad);
        hostSetDropHandler([](const char* path) { dropped.push_back(path); });
        joystickBits[1] = joystickBits[2] = 0xFF;
        dropped.clear();
        clearNotice();
    }
    void TearDown() override {
        hostShutdown();
        hostSetPadHandler(nullptr);
        hostSetDropHandler(nullptr);
    }
    void start(const char* mappingFile = nullptr) {
        testing::internal::CaptureStderr();
        ASSERT_TRUE(hostStartPads(mappingFile)) << hostError();
        said_ += testing::internal::GetCapturedStderr();
    }
    std::string said_;
};

struct Move {
    const char* what;
    bool isButton;
    int control;     // SDL_GameControllerButton or SDL_GameControllerAxis
    int value;       // 1 / 0 for a button, the axis position
    uint8_t bits;    // what joystick 1 holds afterwards
};

// One pad through a sequence of moves, each kept until taken back: the
// D-pad and the stick past its dead zone are directions, A and B fire.
const Move kMoves[] = {
    {"D-pad up", true, SDL_CONTROLLER_BUTTON_DPAD_UP, 1, kPadUp},
    {"and A", true, SDL_CONTROLLER_BUTTON_A, 1, kPadUp | kPadFire},
    {"D-pad up let go", true, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, kPadFire},
    {"A let go", true, SDL_CONTROLLER_BUTTON_A, 0, 0},
    {"B", true, SDL_CONTROLLER_BUTTON_B, 1, kPadFire},
    {"B let go", true, SDL_CONTROLLER_BUTTON_B, 0, 0},
    {"X is no fire", true, SDL_CONTROLLER_BUTTON_X, 1, 0},
    {"stick a little right", false, SDL_CONTROLLER_AXIS_LEFTX, 8000, 0},
    {"stick right", false, SDL_CONTROLLER_AXIS_LEFTX, 20000, kPadRight},
    {"and down", false, SDL_CONTROLLER_AXIS_LEFTY, 32767, kPadRight | kPadDown},
    {"stick left", false, SDL_CONTROLLER_AXIS_LEFTX, -32768, kPadLeft | kPadDown},
    {"stick back up a little", false, SDL_CONTROLLER_AXIS_LEFTY, -3000, kPadLeft},
    {"D-pad right as well", true, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, kPadLeft | kPadRight},
    {"right stick is no direction", false, SDL_CONTROLLER_AXIS_RIGHTY, -32768, kPadLeft | kPadRight},
    {"stick centred", false, SDL_CONTROLLER_AXIS_LEFTX, 0, kPadRight},
    {"D-pad down too", true, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, kPadRight | kPadDown},
};

TEST_F(Pads, PadPluggedInIsJoystickOneAndItsMovesAreHandedOn) {
    start();
    VirtualPad pad("Test Pad");
    EXPECT_STREQ(hostPadName(1), "Test Pad");
    EXPECT_EQ(hostPadName(2), nullptr);
    EXPECT_STREQ(lastNotice(), "Gamepad Test Pad is joystick 1");
    for (const Move& m : kMoves) {
        if (m.isButton) pad.button(static_cast<SDL_GameControllerButton>(m.control), m.value != 0);
        else pad.axis(static_cast<SDL_GameControllerAxis>(m.control), m.value);
        EXPECT_EQ(joystickBits[1], m.bits) << m.what;
    }
    EXPECT_EQ(joystickBits[2], 0xFF) << "joystick 2 never heard of";
    pad.unplug();
    EXPECT_EQ(joystickBits[1], 0) << "unplugged: everything released";
    EXPECT_EQ(hostPadName(1), nullptr);
    EXPECT_STREQ(lastNotice(), "Gamepad Test Pad (joystick 1) removed");
}

// Two pads are joysticks 1 and 2; each keeps its joystick while the other
// goes, a third waits for a free one, and a pad already there at the
// start is taken at once.
TEST_F(Pads, TwoPadsAreTheTwoJoysticksAndAThirdWaits) {
    VirtualPad first("First Pad");
    start();
    EXPECT_STREQ(hostPadName(1), "First Pad");
    VirtualPad second("Second Pad");
    VirtualPad third("Third Pad");
    EXPECT_STREQ(hostPadName(2), "Second Pad");
    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    first.button(SDL_CONTROLLER_BUTTON_A, true);
    third.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(joystickBits[1], kPadFire);
    EXPECT_EQ(joystickBits[2], kPadLeft);
    first.unplug();
    EXPECT_EQ(joystickBits[1], kPadUp) << "the third pad took joystick 1, its D-pad held";
    EXPECT_STREQ(hostPadName(1), "Third Pad");
    EXPECT_EQ(joystickBits[2], kPadLeft);
    EXPECT_STREQ(hostPadName(2), "Second Pad");
}

// A handler named after a pad came (the start-up report comes before the
// emulation display) gets what the pad already holds.
TEST_F(Pads, ALaterHandlerGetsWhatThePadsHold) {
    hostSetPadHandler(nullptr);
    start();
    VirtualPad pad("Test Pad");
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(joystickBits[1], 0xFF);
    hostSetPadHandler(onPad);
    EXPECT_EQ(joystickBits[1], kPadDown);
    EXPECT_EQ(joystickBits[2], 0xFF) << "no pad on joystick 2";
}

// A joystick SDL has no mapping for is no pad, until a mapping file names
// its buttons and axes.
// An SDL mapping line for a joystick of buttons and axes only.
std::string mappingOf(const VirtualPad& stick) {
    return stick.guid() +
           ",Plain Stick,a:b3,b:b4,dpup:b0,dpdown:b1,dpleft:b5,dpright:b6,leftx:a0,lefty:a1,platform:Linux,";
}

TEST_F(Pads, MappingFileMakesAnUnknownJoystickAPad) {
    TempDir dir;
    VirtualPad stick("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    start();
    EXPECT_EQ(hostPadName(1), nullptr);
    const std::string db = dir.file("gamecontrollerdb.txt");
    writeFile(db, "# mappings\n" + mappingOf(stick) + "\n");
    start(db.c_str());
    EXPECT_STREQ(hostPadName(1), "Plain Stick");
    stick.button(static_cast<SDL_GameControllerButton>(3), true);   // mapped as A
    stick.button(static_cast<SDL_GameControllerButton>(1), true);   // mapped as D-pad down
    EXPECT_EQ(joystickBits[1], kPadFire | kPadDown);
}

TEST_F(Pads, MappingFromTheEnvironmentMakesAnUnknownJoystickAPad) {
    VirtualPad stick("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    setenv("SDL_GAMECONTROLLERCONFIG", mappingOf(stick).c_str(), 1);
    start();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    EXPECT_STREQ(hostPadName(1), "Plain Stick");
    stick.button(static_cast<SDL_GameControllerButton>(4), true);   // mapped as B
    EXPECT_EQ(joystickBits[1], kPadFire);
}

// A file of that name without mappings in it changes nothing, and says so.
TEST_F(Pads, MappingFileWithoutMappingsChangesNothing) {
    TempDir dir;
    const std::string db = dir.file("gamecontrollerdb.txt");
    writeFile(db, "not a mapping\n");
    start(db.c_str());
    VirtualPad pad("Test Pad");
    EXPECT_STREQ(hostPadName(1), "Test Pad");
    EXPECT_EQ(said_, db + ": line 1 is not a gamepad mapping\n");
}

// What a mapping file holds, as SDL's community database and a user's own
// lines are written, and what is said of it: lines that are not mappings
// are told in one line (how many, and the first), and the mappings among
// them still count.  "@" stands for the stick's mapping, "%" for the same
// for Windows, "&" for the same without a platform.
struct MappingText {
    const char* what;
    std::string text;
    bool mapped;        // the stick is a pad afterwards
    std::string said;   // after the file's name; "" nothing
};

class MappingFile : public Pads, public testing::WithParamInterface<MappingText> {};

TEST_P(MappingFile, MappingsCountAndOtherLinesAreToldOnce) {
    const MappingText& c = GetParam();
    TempDir dir;
    VirtualPad stick("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    const std::string mapping = mappingOf(stick), platform = "platform:Linux,";
    const size_t at = mapping.find(platform);
    ASSERT_NE(at, std::string::npos);
    const std::string windows = std::string(mapping).replace(at, platform.size(), "platform:Windows,");
    const std::string anywhere = std::string(mapping).erase(at, platform.size());
    std::string text;
    for (char ch : c.text) text += ch == '@' ? mapping : ch == '%' ? windows : ch == '&' ? anywhere : std::string(1, ch);
    const std::string db = dir.file("gamecontrollerdb.txt");
    writeFile(db, text);
    start(db.c_str());
    EXPECT_EQ(hostPadName(1) != nullptr, c.mapped);
    const std::string attached = c.mapped ? "Gamepad Plain Stick is joystick 1\n" : "";
    EXPECT_EQ(said_, (c.said.empty() ? "" : db + c.said) + attached) << text;
}

const std::string kGuid = "03000000aaaa0000bbbb000000000000";

INSTANTIATE_TEST_SUITE_P(
    , MappingFile,
    testing::Values(
        MappingText{"CommentsAndBlankLines", "# SDL's mappings\n\n# Linux\n@\n\n", true, ""},
        MappingText{"CommunityDatabaseLines",
                    "# Game Controller DB for SDL in 2.0.16 format\n# Linux\n"
                    "030000005e0400008e02000010010000,Xbox 360 Controller,a:b0,b:b1,back:b6,dpdown:h0.4,"
                    "dpleft:h0.8,dpright:h0.2,dpup:h0.1,guide:b8,leftshoulder:b4,leftstick:b9,lefttrigger:a2,"
                    "leftx:a0,lefty:a1,rightshoulder:b5,rightstick:b10,righttrigger:a5,rightx:a3,righty:a4,"
                    "start:b7,x:b2,y:b3,platform:Linux,\n"
                    "03000000c82d00000031000011010000,8BitDo Receiver,a:b0,b:b1,+leftx:a0,-lefty:a1,"
                    "righty:a3~,lefttrigger:+a2,hint:!SDL_GAMECONTROLLER_USE_BUTTON_LABELS:=1,platform:Linux,\n"
                    "xinput,XInput Controller,a:b0,b:b1,x:b2,y:b3,\n@\n",
                    true, ""},
        MappingText{"DosLineEnds", "# mappings\r\n@\r\n\r\n", true, ""},
        MappingText{"NoLineEndAtTheEnd", "@", true, ""},
        MappingText{"OneLineIsNoMapping", "@\nnot a mapping\n", true, ": line 2 is not a gamepad mapping\n"},
        MappingText{"SeveralLinesAreNoMappings",
                    "# mappings\n\nxyz0,No GUID,a:b0,\n@\n03000000aaaa,Short GUID,a:b0,\n" + kGuid +
                        ",A name alone\n" + kGuid + ",No elements,\n" + kGuid + ",A word,a:b0,junk,\n" + kGuid +
                        ",No binding,a:,\n" + kGuid + ",A platform alone,platform:Linux,\n",
                    true, ": 7 lines are not gamepad mappings (the first is line 3)\n"},
        MappingText{"BinaryFile", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n@\n", 19), true,
                    ": 3 lines are not gamepad mappings (the first is line 1)\n"},
        MappingText{"AnotherPlatformIsNoMappingHere", "%\n", false, ""},
        MappingText{"NoPlatformIsAnyPlatform", "&\n", true, ""}),
    [](const auto& info) { return std::string(info.param.what); });

// A mapping file far longer than SDL's whole community database (about
// 600 KB) is read only as far as its first megabyte, in whole lines, and
// that is said; a FIFO of that name is not waited on.
TEST_F(Pads, HugeMappingFileIsReadOnlyInItsFirstMegabyte) {
    TempDir dir;
    VirtualPad stick("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    const std::string db = dir.file("gamecontrollerdb.txt");
    writeFile(db, mappingOf(stick) + "\n");
    ASSERT_EQ(truncate(db.c_str(), 64L << 20), 0);   // the rest is a hole: no disk, no time to write
    start(db.c_str());
    EXPECT_STREQ(hostPadName(1), "Plain Stick");
    EXPECT_EQ(said_, db + " is longer than 1048576 bytes: only its first 1048576 bytes are used\n"
                     "Gamepad Plain Stick is joystick 1\n");
}

// Tens of thousands of different pads would keep SDL busy for seconds at
// every start: the first 4096 mappings are taken, and that is told.
TEST_F(Pads, AFileOfMoreMappingsThanAnyDatabaseUsesTheFirst) {
    TempDir dir;
    VirtualPad stick("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    const std::string db = dir.file("gamecontrollerdb.txt");
    std::string text = mappingOf(stick) + "\n";
    char line[160];
    for (int n = 0; n < 5000; ++n) {
        std::snprintf(line, sizeof line, "03000000%08x0000%08x0000,Pad %d,a:b0,b:b1,platform:Linux,\n", n, n, n);
        text += line;
    }
    writeFile(db, text);
    start(db.c_str());
    EXPECT_STREQ(hostPadName(1), "Plain Stick") << "the first mapping is taken";
    EXPECT_EQ(said_, db + " holds more than 4096 gamepad mappings for this system: only its first 4096 are used\n"
                     "Gamepad Plain Stick is joystick 1\n");
}

TEST_F(Pads, FifoAsMappingFileIsRefusedAtOnce) {
    TempDir dir;
    const std::string db = dir.file("gamecontrollerdb.txt");
    FifoWithoutWriter fifo(db);
    start(db.c_str());
    EXPECT_EQ(said_, "Cannot read the gamepad mappings " + db + ": not a regular file but a FIFO\n");
    VirtualPad pad("Test Pad");
    EXPECT_STREQ(hostPadName(1), "Test Pad") << "the pads work all the same";
}

// SDL reads SDL_GAMECONTROLLERCONFIG itself; its lines that are not
// mappings are told as a file's are.  The file SDL_GAMECONTROLLERCONFIG_FILE
// names is read as gamecontrollerdb.txt is, never waited on.
TEST_F(Pads, MappingsFromTheEnvironmentAreCheckedToo) {
    VirtualPad stick("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    setenv("SDL_GAMECONTROLLERCONFIG", ("junk\n" + mappingOf(stick) + "\nmore junk").c_str(), 1);
    start();
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    EXPECT_STREQ(hostPadName(1), "Plain Stick");
    EXPECT_EQ(said_, "SDL_GAMECONTROLLERCONFIG: 2 lines are not gamepad mappings (the first is line 1)\n"
                     "Gamepad Plain Stick is joystick 1\n");
}

TEST_F(Pads, MappingFileFromTheEnvironmentIsReadAsTheOwnOneIs) {
    TempDir dir;
    const std::string file = dir.file("my mappings.txt"), fifo = dir.file("pipe.txt");
    FifoWithoutWriter pipe(fifo);
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", fifo.c_str(), 1);
    start();
    EXPECT_EQ(said_, "Cannot read the gamepad mappings " + fifo + ": not a regular file but a FIFO\n");
    hostStopPads();
    said_.clear();
    VirtualPad stick("Plain Stick", SDL_JOYSTICK_TYPE_UNKNOWN);
    writeFile(file, "junk\n" + mappingOf(stick) + "\n");
    setenv("SDL_GAMECONTROLLERCONFIG_FILE", file.c_str(), 1);
    start();
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    EXPECT_STREQ(hostPadName(1), "Plain Stick");
    EXPECT_EQ(said_, file + ": line 1 is not a gamepad mapping\nGamepad Plain Stick is joystick 1\n");
}

TEST_F(Pads, DroppedFilesAreHandedOnOneByOne) {
    for (const char* path : {"/home/user/games/Frogger.cas", "/tmp/a b/tape.CAS"}) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path);
        pushSdlEvent(e);
    }
    SDL_Event text{};
    text.type = SDL_DROPTEXT;
    text.drop.file = SDL_strdup("some text");
    pushSdlEvent(text);
    hostPumpEvents();
    EXPECT_EQ(dropped, (std::vector<std::string>{"/home/user/games/Frogger.cas", "/tmp/a b/tape.CAS"}));
}

}  // namespace
