// The main menu (F10): the machine's configuration and media in the text
// console, with items to change the tape, the machine image and the sound
// recordings, record the PSG, take a screenshot, load or save the machine,
// resume or quit, change the disks, change, load or save the full machine
// state (shell/states.h), reset, load the image and resume, and list the
// hot keys.  The emulation is paused while it is open: it runs inside the
// frame handler, in text mode.
//
// Messages (a failed screenshot, an image that cannot be loaded) are shown
// in the prompt's area on the left, columns 5 to 49 from row 17 on, cut
// into rows to fit, until a key is pressed, which they ask for; what an
// item did when it worked ("Saved svi000.bmp") is shown under the prompt
// until the next item.  ESC at a file name's prompt cancels the item.
#pragma once

void mainmenu();
// The machine to imgName (F11 and the menu's save item): true when saved;
// a failure is told as a notice (host/notice.h) and the old file stays.
bool quickSave();
// The machine from imgName (Shift+F11 and the menu's I): true when loaded;
// either way told as a notice, and a failed load changes nothing.
bool quickLoad();
// The machine as at power-on with its media (Shift+F12 and the menu's R),
// told as a notice.
void resetMachine();
// The hot keys listed in the text console until a key is pressed
// (Shift+F10 and the menu's H); from the emulation display it switches to
// the console and back.
void showHotKeyHelp();
int query();                              // waits for Y or N: 1 for Y, 0 for N
void clearrow(int x, int y);              // blanks columns x..49 of row y
const char* selectImage(const char* kind);  // asks for a file name; "" for none, nullptr: ESC
const char* cutext(const char* path);     // the part after the last folder separator
