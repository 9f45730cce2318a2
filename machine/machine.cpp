#include "machine/machine.h"

#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "sound/ay.h"
#include "video/vdp.h"
#include "z80/z80.h"

void resetHardware() {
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
}
