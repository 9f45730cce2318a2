// The keyboard matrix from the host key states, the joysticks on register
// 14 and the fire port, game controllers through joystick(), the joystick
// types as the options give them, and the machine's one reset.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "host/lamps.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine_fixture.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "sound/ay.h"
#include "video/vdp.h"
#include "z80/z80.h"

namespace {

// Host keys by PC set-1 scan code.
constexpr HeldKey kUp{0x48, kKeyE0}, kDown{0x50, kKeyE0}, kLeft{0x4B, kKeyE0}, kRight{0x4D, kKeyE0};
// Space is the fire key that goes with the arrows; keypad 0 is the one that goes with the keypad
// directions.
constexpr HeldKey kSpace{0x39, kKeyPlain};
// Keypad keys share their scan codes with the arrows and Insert, and only the second field tells
// them apart: 0x48 with kKeyE0 is Up, 0x48 with kKeyPlain is keypad 8. Both can be held at once
// under the one code.
constexpr HeldKey kPad8{0x48, kKeyPlain}, kPad2{0x50, kKeyPlain}, kPad4{0x4B, kKeyPlain},
    kPad6{0x4D, kKeyPlain}, kPad0{0x52, kKeyPlain}, kPad5{0x4C, kKeyPlain};

// Rows 0-10 after a scan: 0xFF except the rows named.
using Rows = std::map<int, uint8_t>;

// The matrix is active low: a pressed key clears its bit, so an idle row is 0xFF. Rows missing
// from the map must be idle, which makes a stray press anywhere in rows 0-10 fail the test and not
// only a wrong value in a named row.
void expectRows(const Rows& rows) {
    for (int r = 0; r <= 10; ++r) {
        const auto it = rows.find(r);
        EXPECT_EQ(keyMatrix[r], it == rows.end() ? 0xFF : it->second) << "row " << r;
    }
}

// ---- Matrix scan ----------------------------------------------------------

struct ScanCase {
    const char* what;
    std::vector<HeldKey> keys;
    // Lists only the rows with a key down; an empty map therefore demands that the keys held press
    // nothing at all.
    Rows rows;
};

class Scan : public MachineTest, public testing::WithParamInterface<ScanCase> {};

TEST_P(Scan, BuildsTheRows) {
    // Holding keys only sets the host's key state. The matrix is built from it by the scan that
    // follows, so the order of these two calls matters.
    hold(GetParam().keys);
    scanKeyboard();
    expectRows(GetParam().rows);
}

// An expected value is 0xFF with the bit of each pressed key cleared. G and A sit on bits 7 and 1
// of row 2, so together they give 0xFF - 0x80 - 0x02 = 0x7D; Page Up and Page Down clear bits 5
// and 4 of row 8, giving 0xCF. Cases with an empty row map pin down codes that must not be taken
// for a key.
INSTANTIATE_TEST_SUITE_P(
    , Scan,
    testing::Values(
        ScanCase{"no key", {}, {}},
        ScanCase{"1 and Q", {{0x02, kKeyPlain}, {0x10, kKeyPlain}}, {{0, 0xFD}, {4, 0xFD}}},
        ScanCase{"0 ends row 0", {{0x0B, kKeyPlain}}, {{0, 0xFE}}},
        ScanCase{"G and A in one row", {{0x22, kKeyPlain}, {0x1E, kKeyPlain}}, {{2, 0x7D}}},
        ScanCase{"a whole row", {{0x18, 1}, {0x31, 1}, {0x32, 1}, {0x26, 1}, {0x25, 1}, {0x24, 1}, {0x17, 1}, {0x23, 1}},
                 {{3, 0x00}}},
        ScanCase{"left Shift", {{0x2A, kKeyPlain}}, {{6, 0xFE}}},
        ScanCase{"right Shift acts as Shift", {{0x36, kKeyPlain}}, {{6, 0xFE}}},
        ScanCase{"both Shift keys", {{0x36, kKeyPlain}, {0x2A, kKeyPlain}}, {{6, 0xFE}}},
        ScanCase{"right Shift code with E0 is no key", {{0x36, kKeyE0}}, {}},
        ScanCase{"Enter", {{0x1C, kKeyPlain}}, {{6, 0xBF}}},
        ScanCase{"keypad Enter acts as Enter", {{0x1C, kKeyE0}}, {{6, 0xBF}}},
        ScanCase{"keypad 8 without E0", {kPad8}, {{10, 0xFE}}},
        ScanCase{"Up arrow with E0", {kUp}, {{5, 0x7F}}},
        ScanCase{"keypad 8 and Up are different keys", {kPad8, kUp}, {{10, 0xFE}, {5, 0x7F}}},
        ScanCase{"slash", {{0x35, kKeyPlain}}, {{1, 0x7F}}},
        ScanCase{"keypad slash", {{0x35, kKeyE0}}, {{10, 0xDF}}},
        ScanCase{"left Alt", {{0x38, kKeyPlain}}, {{6, 0xFB}}},
        ScanCase{"right Alt under 0x79 with E0", {{0x79, kKeyE0}}, {{6, 0xF7}}},
        ScanCase{"0x38 with E0 is not right Alt here", {{0x38, kKeyE0}}, {}},
        ScanCase{"Insert and keypad 0", {{0x52, kKeyE0}, kPad0}, {{7, 0xBF}, {9, 0xFE}}},
        ScanCase{"Delete and keypad point", {{0x53, kKeyE0}, {0x53, kKeyPlain}}, {{8, 0xFB}, {10, 0x7F}}},
        ScanCase{"Home and keypad 7", {{0x47, kKeyE0}, {0x47, kKeyPlain}}, {{7, 0xDF}, {9, 0x7F}}},
        ScanCase{"Page Up and Page Down", {{0x49, kKeyE0}, {0x51, kKeyE0}}, {{8, 0xCF}}},
        ScanCase{"F1 to F5", {{0x3B, 1}, {0x3C, 1}, {0x3D, 1}, {0x3E, 1}, {0x3F, 1}}, {{7, 0xE0}}},
        ScanCase{"Esc and Scroll Lock", {{0x01, 1}, {0x46, 1}}, {{6, 0xCF}}},
        ScanCase{"the key left of Z", {{0x56, kKeyPlain}}, {{5, 0xEF}}},
        ScanCase{"Caps Lock", {{0x3A, kKeyPlain}}, {{8, 0xF7}}},
        ScanCase{"scan code 0 is no key", {{0x00, 3}}, {}},
        ScanCase{"a plain key with the E0 bit is no key", {{0x1E, kKeyE0}}, {}}),
    caseName<ScanCase>);

// Each host key, held alone, presses at most one SVI key, and no two host
// keys share one (right Shift and keypad Enter aside): 86 keys in the 88
// positions, (8, 6) and (10, 6) having none.
TEST_F(MachineTest, EveryHostKeyPressesItsOwnPosition) {
    // Counts, for each (row, bit) position, how many host keys press it. A count of 2 would mean
    // two host keys collide.
    std::map<std::pair<int, int>, int> pressedBy;
    for (int code = 0; code < 128; ++code) {
        for (uint8_t bit : {kKeyPlain, kKeyE0}) {
            // Each call replaces the keys held before, so the scan sees this one key alone.
            hold({{code, bit}});
            scanKeyboard();
            std::vector<std::pair<int, int>> pressed;
            for (int r = 0; r <= 10; ++r)
                for (int b = 0; b < 8; ++b)
                    if (!(keyMatrix[r] >> b & 1)) pressed.emplace_back(r, b);
            // Has to be an assertion on the size of the whole list: a key that pressed two
            // positions would otherwise be counted under the first one only.
            ASSERT_LE(pressed.size(), 1u) << "code " << code << " bit " << int(bit);
            // Right Shift (plain 0x36) lands on left Shift's position, row 6 bit 0, and keypad
            // Enter (0x1C with E0) on Enter's, row 6 bit 6. Counting them would raise those two
            // positions to 2 and fail the uniqueness check below.
            const bool alias = (code == 0x36 && bit == kKeyPlain) || (code == 0x1C && bit == kKeyE0);
            if (!pressed.empty() && !alias) ++pressedBy[pressed[0]];
        }
    }
    // Eleven rows of eight bits are 88 positions, less the two without a key. Together with the
    // count of 1 for each position, this makes the mapping one to one once the aliases are set
    // aside.
    EXPECT_EQ(pressedBy.size(), 86u);
    for (const auto& [position, count] : pressedBy)
        EXPECT_EQ(count, 1) << "row " << position.first << " bit " << position.second;
    EXPECT_EQ(pressedBy.count({8, 6}), 0u);
    EXPECT_EQ(pressedBy.count({10, 6}), 0u);
}

TEST_F(MachineTest, EveryKeyHeldPressesEveryPositionAndLeavesRows11To15) {
    // Five different values, so that a scan which cleared, filled or swapped rows 11-15 would
    // show.
    const uint8_t high[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
    for (int r = 11; r < 16; ++r) keyMatrix[r] = high[r - 11];
    // Sets the plain and the E0 key of every code in one go, including codes that belong to no
    // key.
    std::memset(hostKeys, kKeyPlain | kKeyE0, sizeof hostKeys);
    scanKeyboard();
    // Rows 8 and 10 keep bit 6 at 1 (0x40) since no host key reaches those positions, even with
    // everything held.
    expectRows({{0, 0x00}, {1, 0x00}, {2, 0x00}, {3, 0x00}, {4, 0x00}, {5, 0x00},
                {6, 0x00}, {7, 0x00}, {8, 0x40}, {9, 0x00}, {10, 0x40}});
    for (int r = 11; r < 16; ++r) EXPECT_EQ(keyMatrix[r], high[r - 11]) << "row " << r;
}

TEST_F(MachineTest, TheZ80ReadsAHeldKeyThroughTheRowPorts) {
    hold({{0x1E, kKeyPlain}});  // A: row 2, bit 1
    scanKeyboard();
    // Port 0x96 selects the row and port 0x99 then returns it. Row 2 with bit 1 cleared reads 0xFF
    // - 0x02 = 0xFD.
    doOut(0x96, 2);
    EXPECT_EQ(doIn(0x99), 0xFD);
    hold({});
    EXPECT_EQ(keyMatrix[2], 0xFD);  // the matrix changes only at the next scan
    scanKeyboard();
    doOut(0x96, 2);
    EXPECT_EQ(doIn(0x99), 0xFF);
}

// ---- Key sets withheld from the keyboard ----------------------------------

struct WithheldCase {
    const char* what;
    // Copied to joyDis; a nonzero value withholds that key set from the matrix. Set 0 is Space and
    // the arrows, set 1 is keypad 0, 8, 2, 4 and 6.
    int16_t set0, set1;
    std::vector<HeldKey> keys;
    Rows rows;
};

class Withheld : public MachineTest, public testing::WithParamInterface<WithheldCase> {};

TEST_P(Withheld, ReleasesTheJoystickKeys) {
    // Must be set before the scan, which is where the withheld keys are left out of the rows.
    joyDis[0] = GetParam().set0;
    joyDis[1] = GetParam().set1;
    hold(GetParam().keys);
    scanKeyboard();
    expectRows(GetParam().rows);
}

// Only a set's own keys vanish. With set 0 withheld, A and keypad 8 still type (0xFD in row 2,
// 0xFE in row 10); with set 1 withheld, keypad 5 still clears bit 5 of row 9 (0xDF), because it is
// no joystick key, and so does keypad Enter its bit in row 6.
INSTANTIATE_TEST_SUITE_P(
    , Withheld,
    testing::Values(
        WithheldCase{"neither set", 0, 0, {kSpace, kUp, kDown, kLeft, kRight},
                     {{8, 0x7E}, {5, 0x7F}, {7, 0x7F}, {6, 0x7F}}},
        WithheldCase{"set 0", 1, 0, {kSpace, kUp, kDown, kLeft, kRight, {0x1E, 1}, kPad8}, {{2, 0xFD}, {10, 0xFE}}},
        WithheldCase{"set 1", 0, 1, {kPad0, kPad8, kPad2, kPad4, kPad6, kPad5, kSpace}, {{9, 0xDF}, {8, 0xFE}}},
        WithheldCase{"both sets", 1, 1,
                     {kSpace, kUp, kDown, kLeft, kRight, kPad0, kPad8, kPad2, kPad4, kPad6, {0x36, 1}},
                     {{6, 0xFE}}},
        WithheldCase{"set 1 leaves keypad Enter", 0, 1, {{0x1C, kKeyE0}, kPad8}, {{6, 0xBF}}}),
    caseName<WithheldCase>);

// ---- Register 14 ----------------------------------------------------------

struct StickCase {
    const char* what;
    // The key set each joystick reads: 0 for none, 1 for the arrows and Space, 2 for the keypad.
    // Other values read no keys at this level.
    int16_t joy1, joy2;
    std::vector<HeldKey> keys;
    // Active low, joystick 1 in bits 0-3 and joystick 2 in bits 4-7, each in the order up, down,
    // left, right.
    int reg14;
};

class Joysticks : public MachineTest, public testing::WithParamInterface<StickCase> {};

// There is no scan here on purpose of the test: register 14 takes the directions from the keys
// held at the moment of the read, not from the matrix.
TEST_P(Joysticks, Register14) {
    joy1 = GetParam().joy1;
    joy2 = GetParam().joy2;
    hold(GetParam().keys);
    EXPECT_EQ(PSGin(14), GetParam().reg14);
}

// Up on joystick 1 clears bit 0 and keypad 6 on joystick 2 clears bit 7, so 0xFF - 0x01 - 0x80 =
// 0x7E. With the key sets swapped, keypad 8 and Right reach the same two bits. When both joysticks
// use one set, a single key clears a bit in each half: Up gives 0xEE.
INSTANTIATE_TEST_SUITE_P(
    , Joysticks,
    testing::Values(
        StickCase{"no joysticks", 0, 0, {kUp, kDown, kLeft, kRight, kPad8, kPad2, kPad4, kPad6}, 0xFF},
        StickCase{"no key", 1, 2, {}, 0xFF},
        StickCase{"up", 1, 2, {kUp}, 0xFE},
        StickCase{"down", 1, 2, {kDown}, 0xFD},
        StickCase{"left", 1, 2, {kLeft}, 0xFB},
        StickCase{"right", 1, 2, {kRight}, 0xF7},
        StickCase{"up and left", 1, 2, {kUp, kLeft}, 0xFA},
        StickCase{"up on 1 and keypad 6 on 2", 1, 2, {kUp, kPad6}, 0x7E},
        StickCase{"keypad 8 is joystick 2 up", 1, 2, {kPad8}, 0xEF},
        StickCase{"keypad 2", 1, 2, {kPad2}, 0xDF},
        StickCase{"keypad 4", 1, 2, {kPad4}, 0xBF},
        StickCase{"both bits of one code", 1, 2, {kUp, kPad8}, 0xEE},
        StickCase{"swapped key sets", 2, 1, {kPad8, kRight}, 0x7E},
        StickCase{"both joysticks on the arrows", 1, 1, {kUp}, 0xEE},
        StickCase{"both joysticks on the keypad", 2, 2, {kPad4}, 0xBB},
        StickCase{"joystick 2 absent", 1, 0, {kPad8, kLeft}, 0xFB},
        StickCase{"fire keys are not directions", 1, 2, {kSpace, kPad0}, 0xFF},
        StickCase{"types outside 0 to 2 read no keys", 3, 9, {kUp, kPad8}, 0xFF}),
    caseName<StickCase>);

// One read of a sequence: which keys are held, which register is read and
// what it reads.
struct Read {
    std::vector<HeldKey> keys;
    int value;
    // Reads default to the joystick register; a sequence names another one only to show that such
    // a read leaves the direction memory alone.
    int reg = 14;
};

struct SequenceCase {
    const char* what;
    int16_t joy1, joy2;
    // Order matters: what an earlier read found decides how a later one resolves two opposite
    // directions.
    std::vector<Read> reads;
};

class OppositeDirections : public MachineTest, public testing::WithParamInterface<SequenceCase> {};

// When both directions of an axis are held, the read reports the one opposite to the direction
// last read alone, so the newly added key wins. With nothing remembered, both bits read as
// pressed. The memory moves on reads of register 14, so each step must be held and read before the
// next.
TEST_P(OppositeDirections, RememberTheLastSingleDirection) {
    joy1 = GetParam().joy1;
    joy2 = GetParam().joy2;
    const auto& reads = GetParam().reads;
    for (size_t i = 0; i < reads.size(); ++i) {
        hold(reads[i].keys);
        EXPECT_EQ(PSGin(reads[i].reg), reads[i].value) << "read " << i;
    }
}

// In the longest sequence Up alone is remembered, so adding Down reads 0xFD, and a second read
// with both held still does. Down alone then replaces the memory, so both held read Up, 0xFE.
// Releasing both clears it, and the last read has both bits low, 0xFC. In the last case, had the
// reads of registers 15 and 0 with Down held updated the memory, the final read would be 0xFE and
// not 0xFD.
INSTANTIATE_TEST_SUITE_P(
    , OppositeDirections,
    testing::Values(
        SequenceCase{"up then down added reads down", 1, 0, {{{kUp}, 0xFE}, {{kUp, kDown}, 0xFD}}},
        SequenceCase{"nothing then up and down reads both", 1, 0, {{{}, 0xFF}, {{kUp, kDown}, 0xFC}}},
        SequenceCase{"both from power up read both", 1, 0, {{{kUp, kDown}, 0xFC}}},
        SequenceCase{"left then right added reads right", 1, 0, {{{kLeft}, 0xFB}, {{kLeft, kRight}, 0xF7}}},
        SequenceCase{"right then left added reads left", 1, 0, {{{kRight}, 0xF7}, {{kLeft, kRight}, 0xFB}}},
        SequenceCase{"joystick 2 left then right added", 0, 2, {{{kPad4}, 0xBF}, {{kPad4, kPad6}, 0x7F}}},
        SequenceCase{"joystick 2 up then down added", 0, 2, {{{kPad8}, 0xEF}, {{kPad8, kPad2}, 0xDF}}},
        SequenceCase{"joystick 2 nothing then left and right", 0, 2, {{{}, 0xFF}, {{kPad4, kPad6}, 0x3F}}},
        SequenceCase{"the memory holds while both stay held", 1, 0,
                     {{{kUp}, 0xFE}, {{kUp, kDown}, 0xFD}, {{kUp, kDown}, 0xFD}, {{kDown}, 0xFD},
                      {{kUp, kDown}, 0xFE}, {{}, 0xFF}, {{kUp, kDown}, 0xFC}}},
        SequenceCase{"each axis remembers on its own", 1, 0,
                     {{{kUp, kLeft}, 0xFA}, {{kUp, kDown, kLeft}, 0xF9}, {{kUp, kDown, kLeft, kRight}, 0xF5},
                      {{kRight}, 0xF7}, {{kUp, kDown, kLeft, kRight}, 0xF8}}},
        SequenceCase{"the two joysticks remember apart", 1, 2,
                     {{{kUp}, 0xFE}, {{kUp, kDown, kPad8, kPad2}, 0xCD}}},
        SequenceCase{"one key set on both joysticks", 1, 1, {{{kLeft}, 0xBB}, {{kLeft, kRight}, 0x77}}},
        SequenceCase{"other registers do not update the memory", 1, 0,
                     {{{kUp}, 0xFE}, {{kDown}, 0xDF, 15}, {{kDown}, 0x00, 0}, {{kUp, kDown}, 0xFD}}}),
    caseName<SequenceCase>);

// Up is held throughout to show that only register 14 mixes in the keys; register 15 still gives
// 0xDF, the value it has after a reset.
TEST_F(MachineTest, OtherRegistersReadAsStored) {
    AYWriteReg(0, 0x5A);
    AYWriteReg(200, 0x3C);
    hold({kUp});
    EXPECT_EQ(PSGin(0), 0x5A);
    EXPECT_EQ(PSGin(15), 0xDF);
    EXPECT_EQ(PSGin(200), 0x3C);
}

// ---- Fire buttons on port 0x98 --------------------------------------------

struct FireCase {
    const char* what;
    int16_t joy1, joy2;
    std::vector<HeldKey> keys;
    // The two sides have opposite polarity: joystickFire() gives 1 for pressed, while port 0x98
    // clears a bit, bit 4 for joystick 1 and bit 5 for joystick 2.
    int fire1, fire2, port98;
};

class Fire : public MachineTest, public testing::WithParamInterface<FireCase> {};

// As with the directions, the fire keys are read straight from the keys held, without a scan.
TEST_P(Fire, ButtonsAndPort98) {
    joy1 = GetParam().joy1;
    joy2 = GetParam().joy2;
    hold(GetParam().keys);
    EXPECT_EQ(joystickFire(1), GetParam().fire1);
    EXPECT_EQ(joystickFire(2), GetParam().fire2);
    EXPECT_EQ(doIn(0x98), GetParam().port98);
}

// Idle is 0x3F. Joystick 1's button gives 0x3F - 0x10 = 0x2F, joystick 2's gives 0x3F - 0x20 =
// 0x1F, and both give 0x0F.
INSTANTIATE_TEST_SUITE_P(
    , Fire,
    testing::Values(FireCase{"no key", 1, 2, {}, 0, 0, 0x3F},
                    FireCase{"Space fires joystick 1", 1, 2, {kSpace}, 1, 0, 0x2F},
                    FireCase{"keypad 0 fires joystick 2", 1, 2, {kPad0}, 0, 1, 0x1F},
                    FireCase{"both", 1, 2, {kSpace, kPad0}, 1, 1, 0x0F},
                    FireCase{"no joysticks", 0, 0, {kSpace, kPad0}, 0, 0, 0x3F},
                    FireCase{"Space on both joysticks", 1, 1, {kSpace}, 1, 1, 0x0F},
                    FireCase{"swapped key sets", 2, 1, {kSpace}, 0, 1, 0x1F},
                    FireCase{"Space code with E0 is no fire", 1, 2, {{0x39, kKeyE0}}, 0, 0, 0x3F},
                    FireCase{"Insert is not keypad 0", 1, 2, {{0x52, kKeyE0}}, 0, 0, 0x3F},
                    FireCase{"directions are not fire", 1, 2, {kUp, kPad8}, 0, 0, 0x3F}),
    caseName<FireCase>);

// Both fire keys are held, so a number mistakenly treated as joystick 1 or 2 would return 1.
TEST_F(MachineTest, FireForAJoystickOtherThan1Or2IsReleased) {
    hold({kSpace, kPad0});
    EXPECT_EQ(joystickFire(0), 0);
    EXPECT_EQ(joystickFire(3), 0);
}

// ---- Joystick types as the options give them ------------------------------

// Space, Up, keypad 0 and keypad 8 held: the joystick values, and the rows
// that show which of those keys still type.
struct TypeCase {
    const char* what;
    int16_t joy1, joy2;
    int reg14, port98;
    // Whether the arrows with Space, and keypad 0 with keypad 8, still appear in the matrix.
    bool set0Types, set1Types;
};

class JoystickTypes : public MachineTest, public testing::WithParamInterface<TypeCase> {};

TEST_P(JoystickTypes, AfterOptionProcessing) {
    const TypeCase& c = GetParam();
    joy1 = c.joy1;
    joy2 = c.joy2;
    // Turns the option values into what the joystick code reads: 3 acts as the arrows and 4 as the
    // keypad, each with its keys withheld from typing, and values outside 0 to 4 become 1. Without
    // this call a type of 3 or 4 would read no keys. It has to come before the scan, which applies
    // the withholding.
    adjustParameters();
    hold({kSpace, kUp, kPad0, kPad8});
    scanKeyboard();
    EXPECT_EQ(PSGin(14), c.reg14);
    EXPECT_EQ(doIn(0x98), c.port98);
    Rows rows;
    // Up is row 5 bit 7 and Space row 8 bit 0; below, keypad 0 is row 9 bit 0 and keypad 8 row 10
    // bit 0.
    if (c.set0Types) rows[5] = 0x7F, rows[8] = 0xFE;
    if (c.set1Types) rows[9] = 0xFE, rows[10] = 0xFE;
    expectRows(rows);
}

// One joystick of type 3 is enough to stop the arrows typing, even if the other is 0. For 3 and 0,
// Up and Space reach joystick 1 (0xFE and 0x2F), while rows 5 and 8 stay idle and the keypad keys
// still type.
INSTANTIATE_TEST_SUITE_P(
    , JoystickTypes,
    testing::Values(TypeCase{"0 and 0", 0, 0, 0xFF, 0x3F, true, true},
                    TypeCase{"1 and 2", 1, 2, 0xEE, 0x0F, true, true},
                    TypeCase{"2 and 1", 2, 1, 0xEE, 0x0F, true, true},
                    TypeCase{"3 withholds the arrows", 3, 0, 0xFE, 0x2F, false, true},
                    TypeCase{"3 on joystick 2", 0, 3, 0xEF, 0x1F, false, true},
                    TypeCase{"3 and 3 share the arrows", 3, 3, 0xEE, 0x0F, false, true},
                    TypeCase{"4 withholds the keypad", 4, 0, 0xFE, 0x2F, true, false},
                    TypeCase{"3 and 4", 3, 4, 0xEE, 0x0F, false, false},
                    TypeCase{"4 and 3", 4, 3, 0xEE, 0x0F, false, false},
                    TypeCase{"4 and 4", 4, 4, 0xEE, 0x0F, true, false},
                    TypeCase{"7 becomes 1", 7, 0, 0xFE, 0x2F, true, true},
                    TypeCase{"negative and 5 become 1", -1, 5, 0xEE, 0x0F, true, true}),
    caseName<TypeCase>);

// ---- Caps Lock ------------------------------------------------------------

TEST_F(MachineTest, UpdateCapsLockReadsRegister15) {
    // Bit 5 of register 15 drives the lamp, and a set bit lights it. Writing the register this way
    // does not change the lamp until updateCapsLock() looks at it.
    AYWriteReg(15, 0xFF);
    EXPECT_FALSE(capsLampLit());
    updateCapsLock();
    EXPECT_TRUE(capsLampLit());
    // capsLock keeps the masked bit itself, 0x20 or 0, and not a plain 1.
    EXPECT_EQ(capsLock, 0x20);
    AYWriteReg(15, 0xDF);
    updateCapsLock();
    EXPECT_FALSE(capsLampLit());
    EXPECT_EQ(capsLock, 0x00);
}

// The lamp follows register 15, which the emulated program writes, so pressing the key must leave
// both the lamp and capsLock as they were.
TEST_F(MachineTest, TheCapsLockKeyOnlyChangesTheMatrix) {
    hold({{0x3A, kKeyPlain}});
    scanKeyboard();
    EXPECT_EQ(keyMatrix[8], 0xF7);
    EXPECT_FALSE(capsLampLit());
    EXPECT_EQ(capsLock, 0x00);
}

// ---- Game controllers --------------------------------------------------------

// Controller bits on each joystick, on top of the keys held, after a scan.
struct PadCase {
    const char* what;
    int16_t joy1, joy2;
    std::vector<HeldKey> keys;
    // kJoy bits, active high, unlike the port values expected below.
    uint8_t pad1, pad2;
    int reg14, port98;
};

class Controllers : public MachineTest, public testing::WithParamInterface<PadCase> {};

TEST_P(Controllers, AddToTheKeysOfTheirJoystick) {
    const PadCase& c = GetParam();
    joy1 = c.joy1;
    joy2 = c.joy2;
    hold(c.keys);
    // joystick() only stores the bits; they reach register 14 and port 0x98 through the scan,
    // which therefore has to follow both calls.
    joystick(1, c.pad1);
    joystick(2, c.pad2);
    scanKeyboard();
    EXPECT_EQ(PSGin(14), c.reg14);
    EXPECT_EQ(doIn(0x98), c.port98);
}

// Left from the keys and up from the controller clear bits 2 and 0, giving 0xFA, while keypad 0
// fires joystick 2. The rule for opposite directions does not cover a key against a controller:
// both bits go low, 0xFC. A joystick of type 0 has no keys but still takes its controller.
INSTANTIATE_TEST_SUITE_P(
    , Controllers,
    testing::Values(PadCase{"up on joystick 1", 1, 2, {}, kJoyUp, 0, 0xFE, 0x3F},
                    PadCase{"right on joystick 2", 1, 2, {}, 0, kJoyRight, 0x7F, 0x3F},
                    PadCase{"down and left", 1, 2, {}, kJoyDown | kJoyLeft, 0, 0xF9, 0x3F},
                    PadCase{"fire on each", 1, 2, {}, kJoyFire, kJoyFire, 0xFF, 0x0F},
                    PadCase{"ORed with the keys", 1, 2, {kLeft, kPad0}, kJoyUp, 0, 0xFA, 0x1F},
                    PadCase{"key and controller on opposite sides read both", 1, 2, {kUp}, kJoyDown, 0, 0xFC,
                            0x3F},
                    PadCase{"a joystick with no key set", 0, 0, {kUp, kSpace}, kJoyUp | kJoyFire, 0, 0xFE, 0x2F},
                    PadCase{"nothing held", 0, 0, {}, 0, 0, 0xFF, 0x3F}),
    caseName<PadCase>);

// Unlike held keys, which a read sees at once, controller bits change only at a scan, both when
// pressed and when let go.
TEST_F(MachineTest, ControllerBitsCountFromTheNextScan) {
    joystick(1, kJoyUp);
    EXPECT_EQ(PSGin(14), 0xFF);
    scanKeyboard();
    EXPECT_EQ(PSGin(14), 0xFE);
    joystick(1, 0);
    joystick(3, kJoyDown);   // no such joystick: ignored
    EXPECT_EQ(PSGin(14), 0xFE) << "held until the next scan";
    scanKeyboard();
    EXPECT_EQ(PSGin(14), 0xFF);
}

// The README's table of the joysticks' bits, which authors of programs go
// by, says what a program reads: each row's direction or button, pressed
// on a controller, clears that bit alone.
TEST_F(MachineTest, TheReadmesJoystickBitsAreTheOnesAProgramReads) {
    // Captures the source, the bit, the joystick number and the direction or button. The pattern
    // covers the whole line, so a table row worded or spaced differently is skipped here and then
    // missed by the count at the end.
    static const std::regex row(R"(^\| (PSG register 14|port 0x98) \| ([0-7]) \| joystick ([12]) (up|down|left|right|fire) \|$)");
    const std::map<std::string, uint8_t> bitOf = {
        {"up", kJoyUp}, {"down", kJoyDown}, {"left", kJoyLeft}, {"right", kJoyRight}, {"fire", kJoyFire}};
    std::ifstream readme(SVI_README);
    ASSERT_TRUE(readme) << SVI_README;
    int rows = 0;
    std::smatch m;
    for (std::string line; std::getline(readme, line);) {
        if (!std::regex_match(line, m, row)) continue;
        SCOPED_TRACE(line);
        ++rows;
        const bool psg = m[1] == "PSG register 14";
        const int bit = std::stoi(m[2]);
        const int stick = std::stoi(m[3]);
        // Releases what the previous table row pressed and scans, so that the idle value is taken
        // with both controllers at rest.
        joystick(1, 0);
        joystick(2, 0);
        scanKeyboard();
        const int idle = psg ? PSGin(14) : doIn(0x98);
        joystick(stick, bitOf.at(m[4]));
        scanKeyboard();
        const int pressed = psg ? PSGin(14) : doIn(0x98);
        // Without this check a bit that already read 0 when idle would satisfy the next line with
        // no press at all.
        EXPECT_EQ(idle & (1 << bit), 1 << bit);
        // Compares the whole value, so any other bit that moved fails too. For joystick 2's fire
        // on bit 5, 0x3F must become 0x3F & ~0x20 = 0x1F.
        EXPECT_EQ(pressed, idle & ~(1 << bit));
    }
    // Also catches a table that no longer matches the pattern: the loop would then check nothing
    // and pass.
    EXPECT_EQ(rows, 10) << "four directions of two joysticks and their fire buttons";
}

// ---- One reset ------------------------------------------------------------

TEST_F(MachineTest, OneResetPutsTheWholeMachineBack) {
    // The first half puts state into each part that the reset must clear: keys, a tap, controller
    // bits, direction memory, selected registers, memory banks, the VDP, its interrupt, the
    // program counter and RAM.
    hold({kUp, kSpace});
    keyDown(0x1E);
    keyUp(0x1E);               // a tap whose release waits for the frame
    joystick(2, kJoyLeft);
    scanKeyboard();
    hold({kLeft, kRight});
    // Bits 2 and 3 are low because joystick 1 has both arrows held and nothing remembered; bit 6
    // is low for the controller's left on joystick 2. This read is what fills the direction memory
    // checked below.
    EXPECT_EQ(PSGin(14), 0xB3);   // joystick 2 remembers its direction held alone
    doOut(0x96, 0x03);
    // Port 0x88 selects the PSG register and 0x8C writes it. In 0xFE bit 0 is low, which switches
    // the cartridge half in, and bit 5 is high for the lamp.
    doOut(0x88, 15);
    doOut(0x8C, 0xFE);         // the cartridge half, Caps Lock lamp on
    // The VDP takes the value first and then 0x80 plus the register number. Bit 5 of register 1
    // enables the frame interrupt, so the frame end that follows raises intrq.
    doOut(0x81, 0xE0);
    doOut(0x81, 0x81);         // VDP register 1 = 0xE0
    vdpFrameEnd();
    Z80_vars.rPC = 0x1234;
    Bank02[5] = 0x00;
    // These assertions prove the state really is disturbed; if a setup step had no effect, the
    // checks after the reset would pass for nothing.
    ASSERT_TRUE(capsLampLit());
    ASSERT_NE(BankSelect[0], Bank01);
    ASSERT_EQ(VDP[1], 0xE0);
    ASSERT_EQ(intrq, 0x20);
    ASSERT_NE(j2h, 0);

    resetHardware();

    hostKeysRead();
    for (int code = 0; code < 128; ++code) EXPECT_EQ(hostKey(code), 0) << code;
    // The reset leaves the rows at 0 and not at the idle 0xFF; rows 0-10 get their idle value from
    // the next scan.
    for (uint8_t row : keyMatrix) EXPECT_EQ(row, 0);
    // Checked before the read of register 14 below, since such a read updates this memory itself.
    EXPECT_EQ(j1h + j1v + j2h + j2v, 0);
    // Needed so that controller bits which had survived the reset in joystick()'s store would show
    // in the read that follows.
    scanKeyboard();
    EXPECT_EQ(PSGin(14), 0xFF) << "no controller bits";
    EXPECT_EQ(IOreg, 0);
    EXPECT_EQ(PSGreg, 0);
    // 0xDF has bit 5 low and bit 0 high, which agrees with the dark lamp and with Bank01 back in
    // the lower half.
    EXPECT_EQ(AYReadReg(15), 0xDF);
    EXPECT_FALSE(capsLampLit());
    EXPECT_EQ(BankSelect[0], Bank01);
    EXPECT_EQ(VDP[1], 0);
    EXPECT_EQ(intrq, 0);
    EXPECT_EQ(Z80_vars.rPC, 0);
    // RAM is refilled with 0xFF, so the 0x00 stored before the reset must be gone.
    EXPECT_EQ(Bank02[5], 0xFF);
}

}  // namespace
