#include "media/image.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "base/le_bytes.h"
#include "host/files.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "sound/ay.h"
#include "video/vdp.h"
#include "z80/z80.h"

// Every field starts where the one before it ends, and the last one ends
// where the file does.
static_assert(kImgBank02 == 0);
static_assert(kImgBank21 == kImgBank02 + kBankSize);
static_assert(kImgBank22 == kImgBank21 + kBankSize);
static_assert(kImgBank31 == kImgBank22 + kBankSize);
static_assert(kImgBank32 == kImgBank31 + kBankSize);
static_assert(kImgVRAM == kImgBank32 + kBankSize);
static_assert(kImgVDP == kImgVRAM + sizeof VRAM);
static_assert(kImgVRAMptr == kImgVDP + sizeof VDP);
static_assert(kImgVRAMflag == kImgVRAMptr + 2);
static_assert(kImgIntrq == kImgVRAMflag + sizeof VRAMflag);
static_assert(kImgIntflag == kImgIntrq + sizeof intrq);
static_assert(kImgAYPSG == kImgIntflag + sizeof intflag);
static_assert(kImgPSGreg == kImgAYPSG + kAYStateSize);
static_assert(kImgKeyMatrix == kImgPSGreg + sizeof PSGreg);
static_assert(kImgIOreg == kImgKeyMatrix + sizeof keyMatrix);
static_assert(kImgZ80 == kImgIOreg + sizeof IOreg);
static_assert(kImgReserved == kImgZ80 + kZ80VarsSize);
static_assert(kImgSize == kImgReserved + 3 && kImgSize == 180675);

namespace {

// The fields stored as the bytes they are held in.  The VDP address word,
// the PSG record and the register block have stored forms of their own.
struct ByteField {
    size_t at;      // offset in the file
    uint8_t* data;  // the live state
    size_t size;    // bytes
};

std::span<const ByteField> byteFields() {
    static const ByteField fields[] = {
        {kImgBank02, Bank02, kBankSize},
        {kImgBank21, Bank21, kBankSize},
        {kImgBank22, Bank22, kBankSize},
        {kImgBank31, Bank31, kBankSize},
        {kImgBank32, Bank32, kBankSize},
        {kImgVRAM, VRAM, sizeof VRAM},
        {kImgVDP, VDP, sizeof VDP},
        {kImgVRAMflag, &VRAMflag, sizeof VRAMflag},
        {kImgIntrq, &intrq, sizeof intrq},
        {kImgIntflag, &intflag, sizeof intflag},
        {kImgPSGreg, &PSGreg, sizeof PSGreg},
        {kImgKeyMatrix, keyMatrix, sizeof keyMatrix},
        {kImgIOreg, &IOreg, sizeof IOreg},
    };
    return fields;
}

// One image, built whole before it is written and read whole before it is
// applied.  Static: saving and loading allocate nothing.
uint8_t image[kImgSize];

void captureState() {
    for (const ByteField& f : byteFields()) std::memcpy(image + f.at, f.data, f.size);
    putLE16(image + kImgVRAMptr, VRAMptr);
    AYSaveState(image + kImgAYPSG);
    getZ80regs(image + kImgZ80);
    std::memset(image + kImgReserved, 0, kImgSize - kImgReserved);
}

void applyState() {
    for (const ByteField& f : byteFields()) std::memcpy(f.data, image + f.at, f.size);
    VRAMptr = getLE16(image + kImgVRAMptr);
    AYLoadState(image + kImgAYPSG);
    setZ80regs(image + kImgZ80);
}

// True when the file holds at least a whole image; its first kImgSize
// bytes are then in `image`.
bool readImage(const char* fileName) {
    FILE* f = openFile(fileName, "rb");
    if (!f) return false;
    size_t got = std::fread(image, 1, kImgSize, f);
    std::fclose(f);
    return got == kImgSize;
}

}  // namespace

int saveImage(const char* fileName) {
    syncCol80Window();   // the RAM beneath an open 80-column window
    captureState();
    return writeFileAtomic(fileName, image, kImgSize) ? 1 : 0;
}

int loadImage(const char* fileName) {
    if (!readImage(fileName)) return 0;
    clearCol80Card();
    applyState();
    updateCapsLock();
    setBank(AYReadReg(15));
    resetDiskCard();
    return 1;
}
