// The frontend's keyboard as PC keys.  A libretro frontend names each key
// by a RETROK code, the key's position on a US keyboard (whatever the
// user's layout), so every key that the SVI matrix, the joysticks and the
// hot keys name is found where a PC keyboard has it, as with SDL's
// scancodes in host/keys.cpp.  Values above 0xFF are keys sent with the E0
// prefix; Pause is 0x45 with E0 and Right Alt 0x79 with E0, as there.
#include <cstdint>
#include <iterator>

#include "host/libretro/retro_host.h"

namespace {

struct KeyPair {
    uint16_t retro;   // RETROK code
    uint16_t pc;      // PC set-1 scan code, + 0x100 for E0
};

constexpr KeyPair kKeys[] = {
    // The main block, row by row as a PC keyboard has it.
    {RETROK_ESCAPE, 0x01},    {RETROK_1, 0x02},         {RETROK_2, 0x03},         {RETROK_3, 0x04},
    {RETROK_4, 0x05},         {RETROK_5, 0x06},         {RETROK_6, 0x07},         {RETROK_7, 0x08},
    {RETROK_8, 0x09},         {RETROK_9, 0x0A},         {RETROK_0, 0x0B},         {RETROK_MINUS, 0x0C},
    {RETROK_EQUALS, 0x0D},    {RETROK_BACKSPACE, 0x0E}, {RETROK_TAB, 0x0F},       {RETROK_q, 0x10},
    {RETROK_w, 0x11},         {RETROK_e, 0x12},         {RETROK_r, 0x13},         {RETROK_t, 0x14},
    {RETROK_y, 0x15},         {RETROK_u, 0x16},         {RETROK_i, 0x17},         {RETROK_o, 0x18},
    {RETROK_p, 0x19},         {RETROK_LEFTBRACKET, 0x1A}, {RETROK_RIGHTBRACKET, 0x1B}, {RETROK_RETURN, 0x1C},
    {RETROK_LCTRL, 0x1D},     {RETROK_a, 0x1E},         {RETROK_s, 0x1F},         {RETROK_d, 0x20},
    {RETROK_f, 0x21},         {RETROK_g, 0x22},         {RETROK_h, 0x23},         {RETROK_j, 0x24},
    {RETROK_k, 0x25},         {RETROK_l, 0x26},         {RETROK_SEMICOLON, 0x27}, {RETROK_QUOTE, 0x28},
    {RETROK_BACKQUOTE, 0x29}, {RETROK_LSHIFT, 0x2A},    {RETROK_BACKSLASH, 0x2B}, {RETROK_z, 0x2C},
    {RETROK_x, 0x2D},         {RETROK_c, 0x2E},         {RETROK_v, 0x2F},         {RETROK_b, 0x30},
    {RETROK_n, 0x31},         {RETROK_m, 0x32},         {RETROK_COMMA, 0x33},     {RETROK_PERIOD, 0x34},
    {RETROK_SLASH, 0x35},     {RETROK_RSHIFT, 0x36},    {RETROK_LALT, 0x38},      {RETROK_SPACE, 0x39},
    {RETROK_CAPSLOCK, 0x3A},  {RETROK_OEM_102, 0x56},
    // The function keys.
    {RETROK_F1, 0x3B},        {RETROK_F2, 0x3C},        {RETROK_F3, 0x3D},        {RETROK_F4, 0x3E},
    {RETROK_F5, 0x3F},        {RETROK_F6, 0x40},        {RETROK_F7, 0x41},        {RETROK_F8, 0x42},
    {RETROK_F9, 0x43},        {RETROK_F10, 0x44},       {RETROK_F11, 0x57},       {RETROK_F12, 0x58},
    // The keypad.
    {RETROK_NUMLOCK, 0x45},   {RETROK_SCROLLOCK, 0x46}, {RETROK_KP_MULTIPLY, 0x37}, {RETROK_KP7, 0x47},
    {RETROK_KP8, 0x48},       {RETROK_KP9, 0x49},       {RETROK_KP_MINUS, 0x4A},  {RETROK_KP4, 0x4B},
    {RETROK_KP5, 0x4C},       {RETROK_KP6, 0x4D},       {RETROK_KP_PLUS, 0x4E},   {RETROK_KP1, 0x4F},
    {RETROK_KP2, 0x50},       {RETROK_KP3, 0x51},       {RETROK_KP0, 0x52},       {RETROK_KP_PERIOD, 0x53},
    {RETROK_KP_EQUALS, 0x59}, {RETROK_KP_ENTER, 0x11C}, {RETROK_KP_DIVIDE, 0x135},
    // The keys sent with E0: the grey block, the right-hand modifiers.
    {RETROK_RCTRL, 0x11D},    {RETROK_PRINT, 0x137},    {RETROK_RALT, 0x179},     {RETROK_PAUSE, 0x145},
    {RETROK_BREAK, 0x145},    {RETROK_HOME, 0x147},     {RETROK_UP, 0x148},       {RETROK_PAGEUP, 0x149},
    {RETROK_LEFT, 0x14B},     {RETROK_RIGHT, 0x14D},    {RETROK_END, 0x14F},      {RETROK_DOWN, 0x150},
    {RETROK_PAGEDOWN, 0x151}, {RETROK_INSERT, 0x152},   {RETROK_DELETE, 0x153},   {RETROK_LSUPER, 0x15B},
    {RETROK_RSUPER, 0x15C},   {RETROK_MENU, 0x15D},
};

}  // namespace

int retroPcKey(unsigned keycode) {
    for (const KeyPair& k : kKeys)
        if (k.retro == keycode) return k.pc;
    return 0;
}
