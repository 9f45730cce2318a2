// Gamepads and dropped files as the host hands them on: SDL's virtual
// joysticks stand in for pads plugged in, moved and unplugged, and drop
// events are pushed into SDL's queue as the window would deliver them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/notice.h"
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

// A file of that name without mappings in it changes nothing.
TEST_F(Pads, MappingFileWithoutMappingsChangesNothing) {
    TempDir dir;
    writeFile(dir.file("gamecontrollerdb.txt"), "not a mapping\n");
    start(dir.file("gamecontrollerdb.txt").c_str());
    VirtualPad pad("Test Pad");
    EXPECT_STREQ(hostPadName(1), "Test Pad");
    EXPECT_EQ(said_, "");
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
