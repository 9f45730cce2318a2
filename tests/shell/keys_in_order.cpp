// Keys typed faster than the frames come, and pasted text, reach a program
// in the order typed: the echo ROM (roms/echo_keys.asm) runs at normal
// speed in the real run loop with the SDL host (dummy drivers), key events
// arrive from another thread as the window would deliver them, and the ROM
// keeps every key it read at ECHO_TEXT.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/host.h"
#include "machine/memory.h"
#include "shell/display.h"
#include "shell/frame.h"
#include "shell/init.h"
#include "shell/settings.h"
#include "support/run_svi.h"
#include "shell/run_loop.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kEchoCount = 0xC000;   // keys kept by the ROM, low byte first
constexpr uint16_t kEchoText = 0xC002;    // their character codes, in order

SDL_Event keyEvent(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = mod;
    return e;
}

class KeysInOrder : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(hostInit()) << hostError(); }

    void SetUp() override {
        resetSettings();
        snd = 0;
        std::string rom = readFile(romPath("echo_keys"));
        ASSERT_EQ(rom.size(), 32768u);
        setupBanks();
        std::memcpy(Bank01, rom.data(), rom.size());
        resetSVI();
        hostSetTimerHandlers(syncHandler, fpsHandler);
        hostStartTimers(20, false);
    }
    void TearDown() override { hostStopTimers(); }

    // Runs the machine for frames frames at normal speed while user()
    // sends its events from another thread.
    template <typename User>
    void runWhile(int frameCount, User user) {
        runFrames = frameCount;
        std::thread sender(user);
        setEmuMode(1);
        emZ80();
        setEmuMode(0);
        sender.join();
    }

    static std::string echoed() {
        int n = readMem(kEchoCount) | readMem(kEchoCount + 1) << 8;
        std::string text;
        for (int i = 0; i < n; ++i) text += static_cast<char>(readMem(static_cast<uint16_t>(kEchoText + i)));
        return text;
    }
};

// Every key goes down and up 10 ms after the one before: two or three
// events a frame, some of them the same key (the double l).
TEST_F(KeysInOrder, TypingTenMillisecondsAKeyKeepsTheOrder) {
    const std::vector<std::pair<SDL_Scancode, char>> keys = {
        {SDL_SCANCODE_H, 'h'},     {SDL_SCANCODE_E, 'e'},      {SDL_SCANCODE_L, 'l'}, {SDL_SCANCODE_L, 'l'},
        {SDL_SCANCODE_O, 'o'},     {SDL_SCANCODE_SPACE, ' '},  {SDL_SCANCODE_3, '3'}, {SDL_SCANCODE_2, '2'},
        {SDL_SCANCODE_8, '8'},     {SDL_SCANCODE_COMMA, ','},  {SDL_SCANCODE_Q, 'q'}, {SDL_SCANCODE_W, 'w'},
        {SDL_SCANCODE_RETURN, '\r'},
    };
    std::string want;
    for (const auto& [sc, ch] : keys) want += ch;
    runWhile(150, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));   // the window is up
        for (const auto& [sc, ch] : keys)
            for (bool down : {true, false}) {
                SDL_Event e = keyEvent(sc, down);
                SDL_PushEvent(&e);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
    });
    EXPECT_EQ(echoed(), want);
}

enum class Paste { CtrlShiftV, MiddleButton };

class PastedText : public KeysInOrder, public testing::WithParamInterface<Paste> {};

// The text is typed through the keyboard as -type types it, once the
// user has let go of Ctrl and Shift; the V of Ctrl+Shift+V is not typed.
TEST_P(PastedText, IsTypedInOrder) {
    const std::string text = "Pasted: A+B=C\r\nok\n";
    const std::string want = "Pasted: A+B=C\rok\r";
    if (GetParam() == Paste::CtrlShiftV) {
        ASSERT_EQ(SDL_SetClipboardText(text.c_str()), 0) << SDL_GetError();
    } else {
        ASSERT_EQ(SDL_SetPrimarySelectionText(text.c_str()), 0) << SDL_GetError();
        ASSERT_EQ(SDL_SetClipboardText("not this"), 0) << SDL_GetError();
    }
    runWhile(static_cast<int>(40 + 6 * want.size() + 30), [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::vector<SDL_Event> events;
        if (GetParam() == Paste::CtrlShiftV) {
            const Uint16 mods = KMOD_LCTRL | KMOD_LSHIFT;
            events = {keyEvent(SDL_SCANCODE_LCTRL, true), keyEvent(SDL_SCANCODE_LSHIFT, true, KMOD_LCTRL),
                      keyEvent(SDL_SCANCODE_V, true, mods), keyEvent(SDL_SCANCODE_V, false, mods),
                      keyEvent(SDL_SCANCODE_LSHIFT, false, KMOD_LCTRL), keyEvent(SDL_SCANCODE_LCTRL, false)};
        } else {
            SDL_Event e{};
            e.type = SDL_MOUSEBUTTONDOWN;
            e.button.button = SDL_BUTTON_MIDDLE;
            e.button.state = SDL_PRESSED;
            events = {e};
        }
        for (SDL_Event& e : events) {
            SDL_PushEvent(&e);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    EXPECT_EQ(echoed(), want);
}

INSTANTIATE_TEST_SUITE_P(, PastedText, testing::Values(Paste::CtrlShiftV, Paste::MiddleButton),
                         [](const auto& info) {
                             return info.param == Paste::CtrlShiftV ? "CtrlShiftV" : "MiddleButton";
                         });

}  // namespace
