#include "host/window_console.h"

#include <algorithm>

#include "host/cp437.h"
#include "host/font.h"
#include "host/host.h"
#include "host/sdl_host.h"

namespace {

// The 16 colours of the PC's text mode (CGA), as red, green, blue.
constexpr SDL_Color kPcColors[16] = {
    {0x00, 0x00, 0x00, 255}, {0x00, 0x00, 0xAA, 255}, {0x00, 0xAA, 0x00, 255}, {0x00, 0xAA, 0xAA, 255},
    {0xAA, 0x00, 0x00, 255}, {0xAA, 0x00, 0xAA, 255}, {0xAA, 0x55, 0x00, 255}, {0xAA, 0xAA, 0xAA, 255},
    {0x55, 0x55, 0x55, 255}, {0x55, 0x55, 0xFF, 255}, {0x55, 0xFF, 0x55, 255}, {0x55, 0xFF, 0xFF, 255},
    {0xFF, 0x55, 0x55, 255}, {0xFF, 0x55, 0xFF, 255}, {0xFF, 0xFF, 0x55, 255}, {0xFF, 0xFF, 0xFF, 255},
};

WindowConsole theConsole;
GlyphAtlas textGlyphs;   // glyphs at the cell size that fits the window

// Keys without a character that getKey reports: F1-F12, Print Screen, the
// cursor block (Insert ... Up, not Scroll Lock), Menu and F13-F24.
bool reportedByScanCode(SDL_Scancode sc) {
    return (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_PRINTSCREEN) ||
           (sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP) || sc == SDL_SCANCODE_APPLICATION ||
           (sc >= SDL_SCANCODE_F13 && sc <= SDL_SCANCODE_F24);
}

}  // namespace

GridConsole& windowConsole() { return theConsole; }

void consoleKeyEvent(const SDL_KeyboardEvent& e) {
    if (e.type != SDL_KEYDOWN) return;
    switch (e.keysym.scancode) {
    case SDL_SCANCODE_ESCAPE: theConsole.push(kKeyEsc); return;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: theConsole.push(kKeyEnter); return;
    case SDL_SCANCODE_BACKSPACE: theConsole.push(kKeyBackspace); return;
    case SDL_SCANCODE_TAB: theConsole.push('\t'); return;
    default:
        if (reportedByScanCode(e.keysym.scancode) && pcKeyOf(e.keysym.scancode))
            theConsole.push(kKeyScanBase + pcKeyOf(e.keysym.scancode));
    }
}

void consoleTextEvent(const SDL_TextInputEvent& e) {
    // UTF-8 to code points, each to its code page 437 byte.
    const unsigned char* p = reinterpret_cast<const unsigned char*>(e.text);
    while (*p) {
        uint32_t cp = *p;
        if (cp >= 0x80 && cp < 0xC0) {   // a stray continuation byte
            ++p;
            continue;
        }
        int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
        if (more) cp &= 0x3F >> more;
        ++p;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more, ++p) cp = cp << 6 | (*p & 0x3F);
        if (more) continue;   // a broken sequence types nothing
        if (int ch = unicodeToCp437(cp); ch >= 0) theConsole.push(ch);
    }
}

// The backgrounds of one row, a rectangle per run of cells of one colour;
// black is the window's own colour already.
void drawBackgrounds(SDL_Renderer* r, int row, int left, int top, int cw, int ch) {
    for (int col = 1; col <= kConsoleCols;) {
        int bg = theConsole.cell(col, row).bg, end = col;
        while (end <= kConsoleCols && theConsole.cell(end, row).bg == bg) ++end;
        if (bg != kBlack) {
            const SDL_Color& c = kPcColors[bg];
            SDL_Rect run{left + (col - 1) * cw, top, (end - col) * cw, ch};
            SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
            SDL_RenderFillRect(r, &run);
        }
        col = end;
    }
}

void drawTextLayer(SDL_Renderer* r, int width, int height) {
    if (!fitGlyphs(textGlyphs, r, width / kConsoleCols, height / kConsoleRows)) return;
    const int cw = textGlyphs.cellW, ch = textGlyphs.cellH;
    const int left = (width - kConsoleCols * cw) / 2, top = (height - kConsoleRows * ch) / 2;
    for (int row = 1; row <= kConsoleRows; ++row) {
        int y = top + (row - 1) * ch;
        drawBackgrounds(r, row, left, y, cw, ch);
        for (int col = 1; col <= kConsoleCols; ++col) {
            const ConsoleCell& c = theConsole.cell(col, row);
            drawGlyph(r, textGlyphs, left + (col - 1) * cw, y, c.ch, kPcColors[c.fg & 15]);
        }
    }
    if (theConsole.cursorShown()) {
        // An underline cursor in the colour text would be typed in.
        const SDL_Color& fg = kPcColors[theConsole.textColor()];
        int thick = std::max(2, ch / 8);
        SDL_Rect bar{left + (theConsole.cursorCol() - 1) * cw,
                     top + theConsole.cursorRow() * ch - thick, cw, thick};
        SDL_SetRenderDrawColor(r, fg.r, fg.g, fg.b, 255);
        SDL_RenderFillRect(r, &bar);
    }
}

void releaseTextLayer() { freeGlyphs(textGlyphs); }
