// What the SDL parts of the host share among themselves: the failure
// reason and the end signals, the event dispatch, the keys, the window and
// its text layer.  The rest of the program uses host/host.h; tests of the
// host use this too.
//
// The files lie in floors, each reaching only those below it:
//   start.cpp            SDL's start and end
//   timers.cpp           the waits for the tick, which pump the events
//   events.cpp           the dispatch, and the text console's waits
//   window.cpp           the picture, the overlays, the text layer shown
//   window_console.cpp   the text console's cells, keys and drawing;
//   window_direct.cpp    the picture drawn straight into the window
//   font.cpp  keys.cpp  pads.cpp  audio.cpp  message_box.cpp
//   sdl_host.cpp         the failure reason, the end signals
#pragma once

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <vector>

// ---- sdl_host.cpp --------------------------------------------------------
void setHostError(const char* what);       // what failed, with SDL's reason
extern char errorText[512];                // what hostError says
// SDL's video driver shows nothing (its dummy or offscreen driver), or
// none has been started.
bool screenlessVideo();
// While on, Ctrl+C (SIGINT), SIGTERM, Ctrl+\ (SIGQUIT) and SIGHUP ask the
// program to end as closing the window does; a second one ends it at once.
// SIGHUP never does: a repeat asks again, and once off it is ignored, as
// the program then only saves and ends.
void catchInterrupt(bool on);
// What hostQuitRequested says: the window was closed (SDL's quit event),
// one of the end signals came while they were caught.
extern bool quitEvent;
extern volatile std::sig_atomic_t interrupted;

// ---- events.cpp ----------------------------------------------------------
void dispatchEvent(const SDL_Event& e);    // one SDL event to whoever wants it

// ---- keys.cpp ------------------------------------------------------------
// The PC set-1 key a scancode stands for: the scan code, plus 0x100 when
// the key is sent with the E0 prefix; 0 for a key the PC has not.
int pcKeyOf(SDL_Scancode sc);
void keyEvent(const SDL_KeyboardEvent& e);   // key-down / key-up to the key handler
void releaseKeys();                          // "every key up" to the release handler

// ---- pads.cpp ------------------------------------------------------------
void padEvent(const SDL_Event& e);   // controller plugged, unplugged, moved

// ---- window.cpp ----------------------------------------------------------
SDL_Window* hostWindow();      // nullptr while no window is open
SDL_Renderer* hostRenderer();
// The window draws its picture straight into its surface, as it does when
// its renderer would be a software one (no graphics card), rather than
// through a texture that the renderer scales.
bool windowDrawsDirectly();
// Tests: windows opened from now on draw through their renderer even when
// it is a software one (the path taken with a graphics card).
void drawThroughRendererAlways(bool on);
// An OpenGL renderer's name (GL_RENDERER) is that of a software rasteriser.
bool softwareRasteriser(const char* glRenderer);
bool textLayerShown();         // the window shows the text console, not the picture
void windowEvent(const SDL_WindowEvent& e);
void toggleFullScreen();
void redrawWindow();           // draws what the window shows and presents it
void redrawPictureWhenDue();   // draws a picture that waited for its turn
// How many presented pictures have been converted for the window so far:
// only the one drawn is, however many came since the last redraw.
unsigned picturesConverted();
// How many times the window has been drawn so far.  A picture that did not
// change, with the same overlays and lamp over it, is not drawn again.
unsigned windowRedraws();
// Draws what the window shows and reads it back as ARGB8888 pixels (for
// tests: what the next present will put on the screen).
bool readWindowPixels(std::vector<uint32_t>& pixels, int& width, int& height);

// ---- window_console.cpp ----------------------------------------------------
void consoleKeyEvent(const SDL_KeyboardEvent& e);    // while the text layer is shown
void consoleTextEvent(const SDL_TextInputEvent& e);
// Draws the 80 x 25 cells centred in an output of width x height pixels.
void drawTextLayer(SDL_Renderer* r, int width, int height);
void releaseTextLayer();       // drops the glyphs made for the renderer
