#include "machine_fixture.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/lamps.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "shell/init.h"
#include "shell/settings.h"

void MachineTest::powerUp(int machineModel) {
    resetSettings();
    model = static_cast<int16_t>(machineModel);
    std::memset(Bank01, 0xFF, kBankSize);
    std::memset(Bank11, 0xFF, kBankSize);
    std::memset(Bank12, 0xFF, kBankSize);
    setupBanks();
    resetSVI();
    IOreg = 0;
    std::memset(keyMatrix, 0, sizeof keyMatrix);
    std::memset(hostKeys, 0, sizeof hostKeys);
    j1v = j1h = j2v = j2h = 0;
    capsLock = 0;
    setKeyboardLamps(false);
}

void MachineTest::hold(const std::vector<HeldKey>& keys) {
    std::memset(hostKeys, 0, sizeof hostKeys);
    for (const HeldKey& k : keys) setHostKey(k.code, static_cast<uint8_t>(hostKey(k.code) | k.bits));
}

std::string stdoutOf(const std::function<void()>& action) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string nameFromText(const char* what) {
    std::string name = what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}
