/*
 * Brings the machine to its power-on state in one ordered pass: mode flags and memory first, then
 * processor, chips, keyboard and disk card.
 */
#include "machine/machine.h"

#include <cstring>
#include <initializer_list>

#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "sound/ay.h"
#include "video/col80.h"
#include "video/vdp.h"
#include "z80/z80.h"

int16_t chips;

static_assert(kPSGFrameTStates == kChipFrameTStates, "the sound chip's writes are timed in the processor's frame");

void resetHardware() {
    vdpExact = psgExact = ppiExact = chipFrame = chips != 0;
    vdpClock = psgClock = chipTime;
    // Must precede the fill: closing an open window copies its page back into the bank beneath,
    // over the 0xFF.
    clearCol80Card();
    for (uint8_t* bank : {Bank02, Bank21, Bank22, Bank31, Bank32}) std::memset(bank, 0xFF, kBankSize);
    std::memset(EmptyBank, 0xFF, kPageSize);
    selectCpu(cpu);
    resetZ80();
    resetVDP();
    PSGreg = 0;
    IOreg = 0;
    intrq = 0;
    intflag = 0;
    AYResetChip();
    AYWriteReg(15, 0xDF);
    setBank(AYReadReg(15));
    resetKeyboard();
    resetDiskCard();
}

void clearCol80Card() {
    // Closing also writes to col80RAM, so the card is reset afterwards.
    setCol80Window(false);
    resetCol80();
}
