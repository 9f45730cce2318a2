// The font of the window's text: DejaVu Sans Mono (Debian's fonts-dejavu-core),
// or the TrueType file named by the environment variable SVI_FONT, drawn
// through SDL2_ttf.  The 256 characters of code page 437 are rendered once
// into a glyph atlas at the largest cell size that fits, and drawn from it
// in any colour.
#pragma once

#include <SDL.h>

#include <cstdint>

// Finds the font file and checks that it opens; false (with hostError set
// to a message that says what to install) when there is none.
bool findConsoleFont();

struct GlyphAtlas {
    SDL_Texture* texture = nullptr;  // 16 x 16 cells, white glyphs on transparent
    int cellW = 0, cellH = 0;        // one character cell in pixels
    int fitW = 0, fitH = 0;          // the room the cell was made to fit
};

// Makes the atlas for the largest cell within maxW x maxH pixels, or keeps
// it when it was made for that room already.  False if it cannot be made.
bool fitGlyphs(GlyphAtlas& atlas, SDL_Renderer* r, int maxW, int maxH);
void freeGlyphs(GlyphAtlas& atlas);

// Draws character ch with its cell's top left at (x, y): the cell filled
// with bg when bg is given, the glyph in fg.
void drawGlyph(SDL_Renderer* r, const GlyphAtlas& atlas, int x, int y, uint8_t ch,
               SDL_Color fg, const SDL_Color* bg = nullptr);
