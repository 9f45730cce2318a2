// A powered-up machine for the port and keyboard tests: settings at their
// defaults (or a chosen model), banks set up, a machine reset, no host key
// held, the row select, the remembered joystick states and the caps lamp
// back to their start-up values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A host key held with its bits (kKeyPlain, kKeyE0 or both).
struct HeldKey {
    int code;
    uint8_t bits;
};

class MachineTest : public testing::Test {
protected:
    void SetUp() override { powerUp(328); }
    void powerUp(int machineModel, int16_t chipsMode = 0);   // chipsMode: -chips

    // Replaces the whole host key-state table by these keys.
    static void hold(const std::vector<HeldKey>& keys);
};

// What the action printed on standard output.
std::string stdoutOf(const std::function<void()>& action);

// A test name from a case's description: every character that is not a
// letter or a digit becomes '_'.
std::string nameFromText(const char* what);
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return nameFromText(info.param.what);
}
