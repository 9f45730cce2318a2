// Start-up, reset and shut-down of the emulator.
#pragma once

void init();       // sets up the machine from the settings; failures exit with status 1
void resetSVI();   // the whole machine, RAM included (resetHardware, machine/machine.h)
void trashEmu();   // ends a recording, writes the tape back, prints the closing message
