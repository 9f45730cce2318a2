// The host: window, keyboard, timers, audio and lamps on SDL2.
//
// This is the only code that knows SDL2.  The shell calls it; it hands key
// events and time to the handlers the shell names, and shows and plays
// what video/ and sound/ produced.  It knows nothing of the machine.
//
// Leaves out: joysticks that SDL knows no game-controller mapping for;
// the host's keyboard lamps (desktop systems keep them; the window shows
// the SVI's Caps Lock lamp in its title and as a small red lamp in the
// picture's bottom right border).
//
// Use, in this order:
//   hostInit()                      SDL, its timers and events, the text font
//   hostAudioProbe()                once, when sound is on
//   hostSetTimerHandlers(tick, meter), hostStartTimers(20 / speed, true)
//   hostStartPads(mappings)         when gamepads are wanted; the key, pad and
//                                   drop handlers are named before the display opens
//   hostOpenDisplay(320, 200 or 240) entering the emulation display: the
//                                   window opens (first time) and shows the picture
//   per frame: hostTakeEvents(), hostWaitTick() while waiting for the tick,
//                                   hostWaitSlice() for the sound, hostPresent(),
//              hostApplyKeyEvents() before the keys are read, hostTakePaste(),
//              hostShowSpeed(), hostAudioFree() / hostAudioQueue(),
//              hostQuitRequested() as F12
//   hostCloseDisplay()              leaving it (menu, monitor): the window
//                                   shows the text console, which becomes console()
//   hostCloseWindow()               at the end of the emulation, before the
//                                   closing report: the window goes and the
//                                   terminal is the console again
//   hostShutdown()                  at exit (closes whatever is still open)
//
// With SDL_VIDEODRIVER=dummy and SDL_AUDIODRIVER=dummy all of it works
// without a display or a sound card.
#pragma once

#include <cstdint>

// SDL with its timer service, the font; false: see hostError.  A display
// that cannot be opened (neither X11 nor Wayland) is such a failure, unless
// SDL_VIDEODRIVER names the driver (dummy: no window on purpose).
bool hostInit();
void hostShutdown();
const char* hostName();          // what svi runs on, as the banner says it: "SDL2"
const char* hostError();         // why the last host operation failed

// Shows text in a message box with an OK button (SDL's simple message box)
// and waits until it is closed; false when none can be shown (no display,
// or SDL's dummy or offscreen driver).
bool hostShowError(const char* title, const char* text);

// Timers: the tick handler every syncMs milliseconds (0: none), the meter
// handler every second when wantFps.  They run on SDL's timer thread and
// keep their period exact on average; a new call replaces the timers of
// the last one.  The caller names the two handlers first (the frame
// handler's syncHandler and fpsHandler); a timer without one never starts.
void hostSetTimerHandlers(void (*onTick)(), void (*onSecond)());
void hostStartTimers(int syncMs, bool wantFps);
void hostStopTimers();

// Graphics display of width x height indexed pixels (320x200 or 320x240),
// in a resizable window scaled up (3x by default, less on a small desktop),
// aspect kept, nearest-neighbour; the bars around it (when the window's
// aspect differs) are the frame's colour (hostSetPictureFrame).  Alt+Enter
// switches between the window and the full desktop.
bool hostOpenDisplay(int width, int height);
// The window shows the text console instead, and the window console
// (host/window_console.h) becomes console() unless the caller chose a
// console other than the terminal.
void hostCloseDisplay();
// Closes the window; the terminal is the console again (if the window
// console was in use).
void hostCloseWindow();
// Shows one indexed picture; palette holds 256 RGB triples.  While the text
// console is shown the picture is kept for later and not shown.  Its
// pixels are lineRepeat times as tall as wide (the 80-column card's
// picture: 2), for the aspect kept in the window.
void hostPresent(const uint8_t* pixels, int width, int height, const uint8_t (*palette)[3], int lineRepeat = 1);
// The picture of the last hostPresent once more, unchanged (its overlays
// renewed), without converting it again.
void hostPresentAgain();
// A picture given now would be drawn at once: the window's redraw interval
// (at most about 66 redraws a second) has passed since the last redraw.
// Also true while there is no window or the text console is shown, when
// the picture is only kept.
bool hostPictureDue();
// The host's clock in milliseconds, for the shell's own choices (when a
// rewind keeps a state); it never reaches the machine.
uint64_t hostMilliseconds();

// The window's title: the name ("svi" until one is given), then the note
// (which picture is shown, when there is a choice), then "  [CAPS]" while
// the Caps Lock lamp is lit.
void hostSetTitle(const char* name);
void hostSetTitleNote(const char* note);

// Where the picture proper lies in the pictures hostPresent is given, in
// their pixels (the 256 x 192 picture inside the display's border), and
// the palette entry of the frame around it.  The window fills the bars
// around the picture it shows with that entry's colour, and draws the
// speed display and the notices outside the picture proper: in the bars
// and the border around it, never over its rows or columns.  Only when
// there is no room for a readable row of text there (a window of the
// picture's aspect without a border, or a tiny one) do they go over the
// picture's top left and bottom.  Until it is set: the whole picture,
// entry 0.
void hostSetPictureFrame(int x, int y, int width, int height, uint8_t frameEntry);

// Shows a short text (the speed display) from the next picture on, at the
// window's top left, outside the picture proper; an empty text removes
// it.  Notices (host/notice.h) are drawn below the picture proper, across
// the window's width.
void hostShowSpeed(const char* text);

// Keyboard: the window's key events go to onKey, each key as its PC set-1
// scan code plus 0x100 for a key sent with the E0 prefix, with down true
// for a press.  Key repeats are not passed on; losing the focus calls
// onReleaseAll.  Nothing is passed on before the handlers are named.
void hostSetKeyHandlers(void (*onKey)(int key, bool down), void (*onReleaseAll)());
void hostPumpEvents();
// The frame's events: every one queued already (those pushed by other
// threads too), and new ones from the system at most once a millisecond.
// Unthrottled, frames come every few microseconds, and each fetch from the
// system costs system calls (the display, the gamepads' hot-plugging).
void hostTakeEvents();
// Releases every key: onReleaseAll, and key events not yet pumped are
// dropped.
void hostClearKeys();
bool hostQuitRequested();        // the user closed the window (or sent SIGINT / SIGTERM)
// A paste the user asked for since the last call, Ctrl+Shift+V (the
// clipboard) or the middle mouse button (the primary selection, or else
// the clipboard), while the picture shows: its text, or nullptr.
const char* hostTakePaste();

// Gamepads: up to kHostPads game controllers, the first attached for SVI
// joystick 1 and the next for joystick 2, each for as long as it stays
// plugged in; a pad plugged in while both are taken waits for a free one.
// The D-pad and the left stick (past a dead zone) are the four directions,
// the south and east buttons (A and B on most pads) fire.  SDL's mapping
// database knows the common pads; SDL_GAMECONTROLLERCONFIG and the file
// named here add others.  Plugging and unplugging are told as notices.
// The handler gets a pad's bits whenever they change, and 0 when it goes.
constexpr int kHostPads = 2;
constexpr uint8_t kPadUp = 0x01, kPadDown = 0x02, kPadLeft = 0x04, kPadRight = 0x08, kPadFire = 0x10;
void hostSetPadHandler(void (*onPad)(int n, uint8_t bits));
// Starts SDL's game controllers and takes the pads already plugged in;
// mappingFile (may be nullptr or missing) is read first.  False: see hostError.
bool hostStartPads(const char* mappingFile);
void hostStopPads();
const char* hostPadName(int n);      // the pad on joystick n (1 or 2), or nullptr

// Files dropped on the window: the handler gets each one's path (the
// text is valid during the call only).
void hostSetDropHandler(void (*onDrop)(const char* path));

// Audio: mono samples in blocks of blockSamples, into a queue bounded to
// kAudioQueueSamples at kAudioRate (80 ms of sound, 4 blocks at normal
// speed), in proportion at another rate.  A stream starts with
// kAudioCushionSamples of silence queued (40 ms, in proportion too), and
// gets them again when it ran dry.  The stream is unsigned 8-bit at
// kAudioRate (the frame-timed sound chip) unless hostAudioStart is given
// another rate and bits: the cycle-timed chip (-chips 1) plays signed
// 16-bit samples in the host's byte order at kExactAudioRate.  Counts are
// in samples either way; a 16-bit block is handed over as its bytes.
constexpr int kAudioRate = 22000;
constexpr int kExactAudioRate = 48000;
constexpr int kAudioQueueSamples = 1760;
constexpr int kAudioCushionSamples = 880;
bool hostAudioProbe();               // can a stream be had at all
bool hostAudioStart(int blockSamples, int rate = kAudioRate, int bits = 8);   // bits: 8 or 16
void hostAudioStop();
bool hostAudioActive();              // the stream (its voice) still exists
// Room for one more block: queued + blockSamples <= the queue's bound.
// True as well when the stream is gone, so that no wait hangs on it.
bool hostAudioFree();
// Queues count samples; a block that finds no room is dropped.
void hostAudioQueue(const uint8_t* samples, int count);
int hostAudioQueued();               // samples waiting in the queue

// Sleeps one short slice (about a millisecond, less when an event comes)
// while keeping the window's events flowing.
void hostWaitSlice();
// Sleeps until the frame tick's handler has run again (at most about one
// tick at speed 1; a millisecond without a tick), then pumps the window's
// events: the caller's wait for the tick in one wake-up instead of slices.
void hostWaitTick();
