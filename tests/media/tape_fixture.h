// A machine without a tape, working in a fresh empty folder: tape state and
// folder cleared, the BASIC ROM bank zero with the tape-trap patches, the
// page table at its start-up value (ROM below, main RAM above).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/run_svi.h"

std::vector<uint8_t> bytes(std::initializer_list<std::vector<uint8_t>> parts);
std::vector<uint8_t> repeat(uint8_t value, int count);

class TapeTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts these bytes on the tape as if loaded: length, position 0, present.
    static void mount(const std::vector<uint8_t>& tape, int present = 1);
    // Writes a file in the test's folder (a relative path).
    static void put(const std::string& name, const std::string& contents);
    static std::string text(const std::vector<uint8_t>& data) { return {data.begin(), data.end()}; }

    TempDir dir_;
    char oldDir_[4096];
};

// A test name from a case's description.
std::string nameFromText(const char* what);
template <class Case>
std::string caseName(const testing::TestParamInfo<Case>& info) {
    return nameFromText(info.param.what);
}
