// The cassette: a .CAS file of any contents and length (also at and beyond
// the 512 KB buffer) is loaded, the tape traps run on it through the real
// Z80 core from the patched ROM addresses, the tape is wound, rewound,
// searched and saved, by hand and by the automatic save.
//
// Input: layout byte, 2-byte length parameter, count of operation bytes,
// the operation bytes, then the file (or the pattern the file is made of).
//
// Oracles: after every save, every byte of the file that the program did
// not write is the byte the file had, the file is never shorter than it
// was and grows only by bytes the program wrote; the traps leave the
// registers they promise to leave; tapeFirstProg leaves the tape at its
// start.
#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "fuzz/harness.h"
#include "machine/memory.h"
#include "media/tape.h"
#include "shell/settings.h"
#include "z80/z80.h"

namespace {

constexpr uint16_t kFindAt = 0x210A;   // ED FD in the patched ROM
constexpr uint16_t kReadAt = 0x21A9;   // ED FE
constexpr uint16_t kWriteAt = 0x20E6;  // ED FF
constexpr uint16_t kWriteReturn = 0x20ED;
constexpr uint16_t kStack = 0xE000;
constexpr uint16_t kCaller = 0x1234;
constexpr char kName[] = "T.CAS";

// What the file must hold: its bytes when loaded, and the last byte the
// program wrote at each position since.
struct Model {
    std::vector<uint8_t> original;
    std::map<int, uint8_t> written;
    // Bytes written at the end of a full buffer: whether such a byte lands
    // in the last slot or is lost is the tape's own choice, so the last
    // byte of a full tape may hold any of them.
    std::vector<uint8_t> atTheCap;
    bool unsaved = false;  // written to since the last load or save
};

// Runs the trap at `at` through the core; callers pop back to kCaller.
void runTrap(uint16_t at, bool returns) {
    Z80_vars.rPC = at;
    Z80_vars.rSP = kStack;
    writeMem(kStack, kCaller & 0xFF);
    writeMem(kStack + 1, kCaller >> 8);
    EmInstr();
    if (returns) {
        fuzz::check(Z80_vars.rPC == kCaller && Z80_vars.rSP == kStack + 2, "a trap returns to its caller");
    } else {
        fuzz::check(Z80_vars.rPC == kWriteReturn && Z80_vars.rSP == kStack, "the write trap goes on at 0x20ED");
    }
    fuzz::check(Z80_vars.rF == 0 || Z80_vars.rF == 1, "a trap leaves F at 0 or 1");
}

void checkSaved(const Model& m) {
    static std::vector<uint8_t> file, want;  // their storage is kept from one input to the next
    fuzz::check(fuzz::readFile(kName, file), "the tape file is still there");
    fuzz::check(file.size() >= m.original.size(), "a save never shortens the tape file");
    // What the file must hold: the original with the written bytes.  A
    // tape grows only at its end, so the written bytes past the original
    // follow it without a gap.
    want = m.original;
    for (const auto& [pos, byte] : m.written) {
        if (static_cast<size_t>(pos) >= want.size()) want.resize(static_cast<size_t>(pos) + 1);
        want[static_cast<size_t>(pos)] = byte;
    }
    fuzz::check(file.size() <= want.size(), "the file grows only by written bytes");
    fuzz::check(file.size() <= m.original.size() || file.size() < kTapeSize,
                "a written tape never grows past 524,287 bytes");
    size_t n = std::min(file.size(), static_cast<size_t>(kTapeSize - 1));
    if (n > 0 && std::memcmp(file.data(), want.data(), n) != 0) {
        size_t i = 0;
        while (file[i] == want[i]) ++i;
        fuzz::check(false, m.written.count(static_cast<int>(i)) ? "a written byte is saved"
                                                                : "a byte the program did not write survives the save");
    }
    if (file.size() == kTapeSize && file[n] != want[n]) {
        bool capped = std::find(m.atTheCap.begin(), m.atTheCap.end(), file[n]) != m.atTheCap.end();
        fuzz::check(capped, "the last byte of a full tape is one that was there or written there");
    }
    fuzz::check(file.size() <= kTapeSize || std::equal(file.begin() + kTapeSize, file.end(), want.begin() + kTapeSize),
                "the part of a long file past the buffer survives the save");
}

void tapeFile(int layout, uint32_t k, const std::vector<uint8_t>& rest, std::vector<uint8_t>& file) {
    switch (layout) {
        case 1: fuzz::stretch(rest, kTapeSize - 2 + k % 4, file); break;  // at the buffer's size
        case 2: fuzz::stretch(rest, kTapeSize + k, file); break;          // longer than the buffer
        default: file = rest;
    }
}

void setUpMachine() {
    static bool done = false;
    if (done) return;
    done = true;
    std::memset(Bank01, 0, kBankSize);
    patchROM(Bank01);
    setupBanks();
}

}  // namespace

void fuzz::setUp() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::beginInput();
    setUpMachine();
    setBank(0xDF);
    resetZ80();

    fuzz::Reader in(data, size);
    int layout = in.byte() % 4;
    uint32_t k = in.number(2);
    std::vector<uint8_t> ops = in.take(in.byte());
    static Model m;  // its storage is kept from one input to the next
    m.original.clear();
    m.written.clear();
    m.atTheCap.clear();
    m.unsaved = false;
    setTapeName(kName);
    if (layout == 3) {
        // No file: the menu's new tape.
        fuzz::check(openTape() == 0, "a missing tape file cannot be opened");
        createTape();
        fuzz::check(tapeStatus == 1 && tapeLen == 0, "a new tape is present and empty");
    } else {
        tapeFile(layout, k, in.rest(), m.original);
        fuzz::writeFile(kName, m.original.data(), m.original.size());
        fuzz::check(openTape() == 1, "a tape file opens");
    }

    // A search over a long stretch of tape costs the fuzzer dearly (every
    // byte compared is traced), and a few of them show all there is.
    int longSearches = 2;
    for (uint8_t op : ops) {
        int repeat = op / 11 + 1;
        bool search = op % 11 == 2 || op % 11 == 3 || op % 11 == 6;
        if (search && tapeLen - (op % 11 == 6 ? 0 : tapePos) > 65536 && longSearches-- <= 0) continue;
        switch (op % 11) {
            case 0:
                for (int r = 0; r < repeat; ++r) {
                    int pos = tapePos;
                    bool data = pos < tapeLen;
                    uint8_t want = data ? tapedata[pos] : 0;
                    runTrap(kReadAt, true);
                    fuzz::check(Z80_vars.rF == (data ? 0 : 1) && Z80_vars.rA == want, "the read trap's A and F");
                }
                break;
            case 1: {
                // Inside the recorded part a byte is overwritten, at its
                // end the tape grows, up to the end of the buffer.
                int pos = tapePos;
                bool lands = pos < tapeLen ? pos < kTapeSize : pos < kTapeSize - 1;
                Z80_vars.rA = op;
                runTrap(kWriteAt, false);
                fuzz::check(Z80_vars.rA == op && Z80_vars.rF == 0, "the write trap keeps A, F 0");
                if (lands) m.written[pos] = op;
                else m.atTheCap.push_back(op);
                m.unsaved = true;
                break;
            }
            case 2: {
                uint8_t a = Z80_vars.rA;
                runTrap(kFindAt, true);
                fuzz::check(Z80_vars.rA == a, "the find trap keeps A");
                break;
            }
            case 3: windTape(); break;
            case 4: rewindTape(); break;
            case 5:  // where reading on would leave the tape
                tapePos = tapeLen > op / 11 ? tapeLen - op / 11 : 0;
                break;
            case 6:
                tapeFirstProg();
                fuzz::check(tapePos == 0, "tapeFirstProg leaves the tape at its start");
                break;
            case 7:
                for (int f = 0; f < repeat * 10; ++f) {
                    bool due = cts == 1;
                    updateTape();
                    if (due) {
                        checkSaved(m);
                        m.unsaved = false;
                    }
                }
                break;
            case 8:
                saveTape();
                checkSaved(m);
                m.unsaved = false;
                break;
            case 9:
                closeTape();
                checkSaved(m);
                m.unsaved = false;
                setTapeName(kName);
                fuzz::check(openTape() == 1, "a saved tape opens again");
                break;
            case 10: {
                // The user puts another file in the tape's place while
                // the program has nothing unsaved: the program's exit
                // must not write the old tape over it.
                if (m.unsaved) break;
                static std::vector<uint8_t> other;
                fuzz::check(fuzz::readFile(kName, other), "the tape file is there");
                for (uint8_t& b : other) b ^= 0xFF;
                fuzz::writeFile(kName, other.data(), other.size());
                closeTape();
                m.original = other;
                m.written.clear();
                m.atTheCap.clear();
                checkSaved(m);
                setTapeName(kName);
                fuzz::check(openTape() == 1, "the new tape file opens");
                break;
            }
        }
        fuzz::check(tapeLen >= 0 && tapeLen <= kTapeSize && tapePos >= 0 && tapePos <= kTapeSize,
                    "tape length and position inside the buffer");
    }
    closeTape();
    if (layout != 3 || !m.written.empty()) checkSaved(m);
    return 0;
}
