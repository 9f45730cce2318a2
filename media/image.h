// Machine images (.IMG): a snapshot of the emulated machine's volatile state.
//
// An image holds the five RAM banks, video RAM and the VDP state, the PSG
// record, the latched PSG register, the keyboard matrix with its row select
// and the CPU registers, back to back, 180675 bytes without header, magic
// or version.  Multi-byte values are little-endian.
//
// Leaves out: the BASIC ROM, the cartridge banks, the bank-presence table
// and the model, the tape, the disks, the disk card's state (loading an
// image resets the card, as its reset line would), the recordings and every
// setting; the page table is rebuilt from PSG register 15 on loading.  An image therefore fits only
// a machine with the same ROM, cartridge and memory; nothing checks this.
//
// Files are read and written whole: a save goes to a temporary file that is
// renamed over the old image, so a failed save keeps the previous one; a
// load reads the whole file first and touches the machine only when every
// field is there.
//
// Smallest use: saveImage(imgName) between frames (F11, the menu);
// loadImage(imgName) at start-up or from the menu.
#pragma once

#include <cstddef>

// Where each field lies in the file, and its length.
constexpr size_t kImgBank02 = 0;          // 32768: Bank02, main RAM 0x8000-0xFFFF
constexpr size_t kImgBank21 = 32768;      // 32768: Bank21
constexpr size_t kImgBank22 = 65536;      // 32768: Bank22
constexpr size_t kImgBank31 = 98304;      // 32768: Bank31
constexpr size_t kImgBank32 = 131072;     // 32768: Bank32
constexpr size_t kImgVRAM = 163840;       // 16384: video RAM
constexpr size_t kImgVDP = 180224;        // 64: the VDP register file
constexpr size_t kImgVRAMptr = 180288;    // 2: VDP address word, low byte first
constexpr size_t kImgVRAMflag = 180290;   // 1: control-byte latch
constexpr size_t kImgIntrq = 180291;      // 1: CPU interrupt request
constexpr size_t kImgIntflag = 180292;    // 1: VDP frame flag
constexpr size_t kImgAYPSG = 180293;      // 328: PSG record, its buffer reference zero
constexpr size_t kImgPSGreg = 180621;     // 1: latched PSG register number
constexpr size_t kImgKeyMatrix = 180622;  // 16: keyboard matrix rows
constexpr size_t kImgIOreg = 180638;      // 1: selected keyboard row
constexpr size_t kImgZ80 = 180639;        // 33: CPU register block
constexpr size_t kImgReserved = 180672;   // 3: written as zero, ignored on reading
constexpr size_t kImgSize = 180675;       // the whole file

// Writes the current state to the file, replacing it only once the whole
// image is written.  1 when saved; 0 when not (fileError() says why: a
// full disk, a name that is not a regular file, a read-only file), and the
// old file is as it was.
int saveImage(const char* fileName);

// Restores the state from the file: 1 when it holds a whole image (bytes
// past the image are ignored), 0 when it cannot be opened or is shorter;
// after a 0 the machine is exactly as before.  A loaded image also sets the
// Caps Lock lamp and the memory map from PSG register 15, and resets the
// disk card (the disks stay in their drives).
int loadImage(const char* fileName);
