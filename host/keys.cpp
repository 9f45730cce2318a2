// The host keyboard as PC keys: SDL scancodes (key positions, whatever the
// user's layout) become PC set-1 scan codes with their E0 flag, so every key
// that the SVI matrix, the joysticks and the hot keys name is found where a
// PC keyboard has it.  Each goes to the key handlers the caller named.
#include "host/host.h"
#include "host/sdl_host.h"

namespace {

// PC set-1 key of every SDL scancode (the USB HID usage of the key's
// position).  Values above 0xFF are keys sent with the E0 prefix (the
// second held bit of the SVI's key table); 0 is a key the PC has not.  The comment line over
// each row names its sixteen keys.  Right Alt is 0x79 with E0 (0x179), the
// number the PC keyboard handler gives it.  Pause sends E1 1D 45, no
// set-1 code of its own: it is 0x45 with E0 (0x145), which no other key
// sends (0x45 alone is Num Lock).
constexpr uint16_t kPcKey[256] = {
//           _0     _1     _2     _3     _4     _5     _6     _7     _8     _9     _A     _B     _C     _D     _E     _F
//           -      -      -      -      A      B      C      D      E      F      G      H      I      J      K      L
/* 0_ */     0,     0,     0,     0,     0x1E,  0x30,  0x2E,  0x20,  0x12,  0x21,  0x22,  0x23,  0x17,  0x24,  0x25,  0x26,
//           M      N      O      P      Q      R      S      T      U      V      W      X      Y      Z      1      2
/* 1_ */     0x32,  0x31,  0x18,  0x19,  0x10,  0x13,  0x1F,  0x14,  0x16,  0x2F,  0x11,  0x2D,  0x15,  0x2C,  0x02,  0x03,
//           3      4      5      6      7      8      9      0      Return Esc    Backsp Tab    Space  -      =      [
/* 2_ */     0x04,  0x05,  0x06,  0x07,  0x08,  0x09,  0x0A,  0x0B,  0x1C,  0x01,  0x0E,  0x0F,  0x39,  0x0C,  0x0D,  0x1A,
//           ]      \      NonUS# ;      '      `      ,      .      /      CapsLk F1     F2     F3     F4     F5     F6
/* 3_ */     0x1B,  0x2B,  0x2B,  0x27,  0x28,  0x29,  0x33,  0x34,  0x35,  0x3A,  0x3B,  0x3C,  0x3D,  0x3E,  0x3F,  0x40,
//           F7     F8     F9     F10    F11    F12    PrtScr ScrlLk Pause  Ins    Home   PgUp   Del    End    PgDn   Right
/* 4_ */     0x41,  0x42,  0x43,  0x44,  0x57,  0x58,  0x137, 0x46,  0x145, 0x152, 0x147, 0x149, 0x153, 0x14F, 0x151, 0x14D,
//           Left   Down   Up     NumLk  KP /   KP *   KP -   KP +   KP Ent KP 1   KP 2   KP 3   KP 4   KP 5   KP 6   KP 7
/* 5_ */     0x14B, 0x150, 0x148, 0x45,  0x135, 0x37,  0x4A,  0x4E,  0x11C, 0x4F,  0x50,  0x51,  0x4B,  0x4C,  0x4D,  0x47,
//           KP 8   KP 9   KP 0   KP .   NonUS\ Menu   Power  KP =   F13    F14    F15    F16    F17    F18    F19    F20
/* 6_ */     0x48,  0x49,  0x52,  0x53,  0x56,  0x15D, 0,     0x59,  0x64,  0x65,  0x66,  0x67,  0x68,  0x69,  0x6A,  0x6B,
//           F21    F22    F23    F24    -      -      -      -      -      -      -      -      -      -      -      -
/* 7_ */     0x6C,  0x6D,  0x6E,  0x76,  0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
//           -      -      -      -      -      -      -      Ro     Kana   Yen    Henkan Muhenk -      -      -      -
/* 8_ */     0,     0,     0,     0,     0,     0,     0,     0x73,  0x70,  0x7D,  0x79,  0x7B,  0,     0,     0,     0,
/* 9_ */     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
/* A_ */     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
/* B_ */     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
/* C_ */     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
/* D_ */     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
//           LCtrl  LShift LAlt   LGUI   RCtrl  RShift RAlt   RGUI   -      -      -      -      -      -      -      -
/* E_ */     0x1D,  0x2A,  0x38,  0x15B, 0x11D, 0x36,  0x179, 0x15C, 0,     0,     0,     0,     0,     0,     0,     0,
/* F_ */     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,     0,
};

}  // namespace

int pcKeyOf(SDL_Scancode sc) {
    return sc >= 0 && sc < 256 ? kPcKey[sc] : 0;
}

namespace {

void (*keyHandler)(int key, bool down);   // where key events go, nullptr: nowhere
void (*releaseHandler)();                 // where "every key up" goes

}  // namespace

void hostSetKeyHandlers(void (*onKey)(int key, bool down), void (*onReleaseAll)()) {
    keyHandler = onKey;
    releaseHandler = onReleaseAll;
}

void keyEvent(const SDL_KeyboardEvent& e) {
    // A repeat says nothing new, and would press again a key that acts
    // once per press.
    if (e.repeat) return;
    int key = pcKeyOf(e.keysym.scancode);
    if (!key || !keyHandler) return;
    keyHandler(key, e.type == SDL_KEYDOWN);
}

void releaseKeys() {
    if (releaseHandler) releaseHandler();
}

void hostClearKeys() {
    // Key events still waiting were typed before this moment: dropped too.
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
    }
    releaseKeys();
}
