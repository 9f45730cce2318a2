// The host in a web browser: host/host.h for the program built with
// emscripten into WebAssembly, beside the SDL host of the desktop and the
// libretro frontend's.
//
// The page owns the canvas, the sound, the keyboard and the gamepads; its
// script half (host/web/page/host.js, `SviHost`) draws and plays what this
// side hands it and passes the user's input in through the functions
// below.  The program's own main runs as it does on the desktop: its waits
// (the frame tick, the slices of the sound's wait, a key for the menu and
// the monitor) are asynchronous calls into the page, which emscripten's
// Asyncify turns into returns to the browser's event loop and back, so
// the page stays alive while the machine runs.
//
// Input is queued: the page's event handlers call these functions between
// two of the program's waits (never inside one), and the events reach the
// shell's handlers when the frame next takes its events, in the order they
// came, as SDL's queue does.  It knows nothing of the machine.
#pragma once

extern "C" {

// A key of the page's keyboard, by its position (KeyboardEvent.code),
// pressed or released; repeat for a key held down; ch the character it
// types (KeyboardEvent.key as one code point, 0 for none or with Ctrl
// held).  Returns 1 when the key goes to the SVI or the text console (the
// page then keeps the browser from acting on it), 0 when it is the
// browser's (Ctrl+Shift+V, which pastes; a key the PC has not).
int webKey(const char* code, int down, int repeat, int ch);
// The page lost the focus: every key counts as released.
void webReleaseKeys();
// Text the user pasted, typed on the SVI keyboard as Ctrl+Shift+V types
// the clipboard on the desktop.
void webPaste(const char* text);
// A file the page put into the emulator's files (dropped on the picture,
// or chosen with a button): handed on as a file dropped on the window.
void webDrop(const char* path);
// Asks the run to end, as closing the window does: the tape and disks are
// saved and main returns.
void webQuit();
}

// The PC set-1 key (+ 0x100 for an E0 key) of a KeyboardEvent.code, 0 for
// none; web_keys.cpp.
int webPcKey(const char* code);
// The console key of a KeyboardEvent.code with no character of its own
// (a function or cursor key): kKeyScanBase + its PC key, or 0.
int webConsoleScanKey(const char* code);
