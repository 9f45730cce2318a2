// The SVI as a whole: one reset for every chip and latch.
//
// resetHardware() puts the machine into its power-on state: the CPU's
// register block, the VDP (and its interrupt line), the PSG with port B
// at 0xDF and the memory map that value selects, the port latches, and
// the keyboard and joystick state with the Caps Lock lamp.  Memory
// contents are the caller's (the shell fills the RAM banks at start-up).
//
// Smallest use: setupBanks() once, then resetHardware().
#pragma once

void resetHardware();
