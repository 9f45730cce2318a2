/*
 * Puts the emulator's global state back to a known start for each test, and supplies key,
 * output-capture and test-name helpers.
 */
#include "machine_fixture.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/lamps.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "shell/init.h"
#include "shell/settings.h"

void MachineTest::powerUp(int machineModel, int16_t chipsMode) {
    resetSettings();
    // Must follow resetSettings, which would overwrite the chosen model.
    model = static_cast<int16_t>(machineModel);
    chips = chipsMode;
    // Clears what an earlier test loaded, such as keyscan.rom in Bank01.
    std::memset(Bank01, 0xFF, kBankSize);
    std::memset(Bank11, 0xFF, kBankSize);
    std::memset(Bank12, 0xFF, kBankSize);
    setupBanks();
    setCapsLampOutput(setKeyboardLamps);
    resetSVI();
}

void MachineTest::hold(const std::vector<HeldKey>& keys) {
    releaseAllKeys();
    for (const HeldKey& k : keys) {
        if (k.bits & kKeyPlain) keyDown(k.code);
        if (k.bits & kKeyE0) keyDown(k.code | kKeyE0Entry);
    }
}

std::string stdoutOf(const std::function<void()>& action) {
    // Pushes out text buffered earlier, so it stays out of the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string nameFromText(const char* what) {
    std::string name = what;
    // "SVI-318 has" becomes "SVI_318_has"; the cast avoids passing isalnum a negative char.
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}
