// The text console drawn in the emulator's window: the 80 x 25 cells in
// the 16 PC colours with a real font (host/font.h), centred in the window,
// for the main menu and the monitor.  It is the console in use from
// hostCloseDisplay until the picture or the terminal takes over again.
//
// Keys come from the window while it shows the text layer: typed
// characters through SDL's text input (in code page 437; others are not
// typeable), ESC, Enter (both), Backspace and Tab as their ASCII codes, the
// function and cursor keys as kKeyScanBase + their PC key.  When the window
// is closed (or the program is asked to end) input ends: getKey returns ESC
// and readLine false.
#pragma once

#include "host/grid_console.h"

GridConsole& windowConsole();
