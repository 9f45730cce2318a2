// What every fuzz target of svi shares.
//
// Each target is a libFuzzer entry point, LLVMFuzzerTestOneInput, that puts
// one input through the program's own code: the configuration reader, the
// option parser, the cassette with its traps, the machine image loader, the
// start-up's file loads.  The program ends itself (exit status 1) on bad
// options, a bad svi.cfg and failed start-up steps, which is what it should
// do; a target runs such code inside `guarded`, which turns that exit into
// a return, so one process can go on with the next input.  A crash, a
// sanitizer report, a hang or a failed oracle (`check`) is a finding.
//
// Every target works in a fresh folder of its own under $TMPDIR (made at
// start, with `enterScratchFolder`), writes its files there and takes its
// console output into a scripted console, so nothing reaches the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The entry point libFuzzer calls with each input; every target has one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

// What a target needs before its first input; every target defines it.
// The harness calls it from libFuzzer's LLVMFuzzerInitialize, in the
// target's fresh scratch folder.
void setUp();

// The start of every input: settings, tape and configuration table as at
// the start of a run, a quiet console, an empty scratch folder.
void beginInput();

// Runs body; returns the exit status it ended the program with, or -1 when
// it returned normally.
int guarded(void (*body)(void* context), void* context);
template <class F>
int guarded(F& body) {
    return guarded([](void* f) { (*static_cast<F*>(f))(); }, &body);
}

// The host as the program starts it, on SDL's dummy video and audio
// drivers unless the environment names others.
void startHeadlessHost();
// The machine as the start-up leaves it: the spine test ROM, patched, in
// bank 01, the banks set up and the machine reset.
void startMachine();

// The machine as it stands run for two real frames (CPU, ports, VDP, PSG,
// frame handler, renderer and the host's dummy window and sound), as
// -frames 2 runs it; an instruction that enters the monitor meets the end
// of its (empty) script there and ends the run as ESC would.  True when
// the run ended after at most two frames.
bool runTwoFrames();



// Whole files in the current folder.
void writeFile(const char* name, const uint8_t* data, size_t size);
bool readFile(const char* name, std::vector<uint8_t>& out);

// An oracle of a target failed: prints what and aborts, which libFuzzer
// reports as a finding with the input that caused it.
void check(bool ok, const char* what);

// Reads an input front to back: fixed fields first, the rest as a blob.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    uint32_t number(int bytes);                        // little-endian, 0 past the end
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    std::vector<uint8_t> take(size_t n);               // at most n bytes
    std::vector<uint8_t> rest() { return take(left()); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// A file of the given length made from a pattern: the pattern repeated, or
// zeros for an empty pattern.  Lets small inputs stand for the 32 KB and
// 64 KB files whose exact lengths matter.
std::vector<uint8_t> stretch(const std::vector<uint8_t>& pattern, size_t length);
// The same into out, which keeps its storage from one input to the next.
void stretch(const std::vector<uint8_t>& pattern, size_t length, std::vector<uint8_t>& out);

}  // namespace fuzz
