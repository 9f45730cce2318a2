// The main menu (F10): the machine's configuration and media in the text
// console, with items to change the tape, the machine image and the sound
// recordings, record the PSG, take a screenshot, load or save the machine,
// resume or quit, change the disks, and change, load or save the full
// machine state (shell/states.h).  The emulation is paused while it is open: it runs inside
// the frame handler, in text mode.
#pragma once

void mainmenu();
// The machine to imgName (F11 and the menu's save item): true when saved;
// a failure is told as a notice (host/notice.h) and the old file stays.
bool quickSave();
int query();                              // waits for Y or N: 1 for Y, 0 for N
void clearrow(int x, int y);              // blanks columns x..49 of row y
const char* selectImage(const char* kind);  // asks for a file name; "" for none
const char* cutext(const char* path);     // the part after the last folder separator
