// Start-up, reset and shut-down of the emulator.
#pragma once

void init();       // sets up the machine from the settings; failures exit with status 1
// The 80-column card's character ROM from font80Name, of at least 4 KB;
// a failure exits with status 1.
void loadFont80();
void resetSVI();   // the whole machine, RAM included (resetHardware, machine/machine.h)
// Ends a recording, writes the tape and the disks back, prints the closing
// message; false when a save failed (each said why).
bool trashEmu();
