// A machine for the tests of full machine states (media/state.h): set up
// as the start-up sets it up (the project's own ROM as the BASIC ROM, the
// cards and media a case names), on SDL's dummy host, and driven frame by
// frame through the real run loop and frame handler, with keys typed
// through the keyboard's door at fixed frames as a recording would give
// them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/check_disk.h"
#include "support/run_svi.h"

// What a case runs.
struct Program {
    const char* name;         // the case's name
    const char* rom;          // roms/NAME.rom stands in for the BASIC ROM
    bool col80 = false;       // the 80-column card plugged in
    bool disk = false;        // the check disk (roms/disks/disk_check.asm) in drive A
    bool typing = false;      // keys typed at frames 20-80 and 180-240
};

// Names the first byte where two states differ by the part it lies in:
// "the VDP  part, byte 17 of 16456", or "" when they are the same.
std::string stateDifference(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got);

class StateMachine : public testing::Test {
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    // A fresh machine for the program, in processor mode cpu; frame 0.
    void start(const Program& p, int cpu);
    // Runs n frames through runZ80 and the frame handler, the keys of the
    // program typed before the handler of the frames that have them.
    void runFrames(int n);
    std::vector<uint8_t> state();
    // The picture of the frame the machine is at: the video chip's or, with
    // the 80-column card, the card's too.
    std::vector<uint8_t> picture();

    int frame_ = 0;   // frames run since the start, also across a restore
    Program program_{"", ""};
    TempDir dir_;
};
