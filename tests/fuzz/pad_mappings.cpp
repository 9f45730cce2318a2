// The gamepad mapping file (gamecontrollerdb.txt): any file is read as the
// start-up reads it, each of its mappings handed to SDL.
//
// Input: a first byte; when it is 0xFF, a length around the megabyte the
// file is read to (2 bytes) and the pattern the file is made of, so that
// the cut at the limit is reached; else the rest is the file itself.
//
// Oracles: the pads start; what is said of the file names it, and a count
// of lines that are not mappings is no more than the lines it has.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/harness.h"
#include "host/host.h"
#include "host/notice.h"

namespace {

constexpr char kName[] = "gamecontrollerdb.txt";
constexpr size_t kMost = 1 << 20;   // as much as the host reads

size_t linesOf(const std::vector<uint8_t>& file) {
    size_t lines = 1;
    for (size_t k = 0; k < file.size() && k < kMost; ++k) lines += file[k] == '\n';
    return lines;
}

}  // namespace

void fuzz::setUp() { startHeadlessHost(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    fuzz::Reader in(data, size);
    static std::vector<uint8_t> file;
    if (in.byte() == 0xFF) {
        size_t length = kMost - 2048 + in.number(2) % 4096;
        fuzz::stretch(in.rest(), length, file);
    } else {
        file = in.rest();
    }
    fuzz::writeFile(kName, file.data(), file.size());

    clearNotice();
    fuzz::check(hostStartPads(kName), "the pads start");
    const std::string said = lastNotice();
    if (!said.empty() && said.compare(0, 8, "Gamepad ") != 0)
        fuzz::check(said.find(kName) != std::string::npos, "what is said names the file");
    int count = 0, first = 0;
    if (std::sscanf(said.c_str(), "gamecontrollerdb.txt: %d lines are not gamepad mappings (the first is line %d)",
                    &count, &first) == 2 ||
        std::sscanf(said.c_str(), "gamecontrollerdb.txt: line %d is not a gamepad mapping", &first) == 1) {
        if (count == 0) count = 1;
        fuzz::check(first >= 1 && static_cast<size_t>(first) <= linesOf(file) &&
                        static_cast<size_t>(count) <= linesOf(file),
                    "the lines told are lines of the file");
    }
    // SDL keeps every mapping it was given until its subsystem stops, and
    // a start costs its own database: stopped now and then.
    static int inputs;
    if (++inputs % 256 == 0) hostStopPads();
    return 0;
}
