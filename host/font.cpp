#include "host/font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/cp437.h"
#include "host/files.h"
#include "host/sdl_host.h"

namespace {

std::string fontPath;   // the font file found by findConsoleFont

// Where distributions put DejaVu Sans Mono.
const char* const kFontPlaces[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",      // Debian, Ubuntu
    "/usr/share/fonts/dejavu-sans-mono-fonts/DejaVuSansMono.ttf",  // Fedora
    "/usr/share/fonts/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/TTF/DejaVuSansMono.ttf",                  // Arch
    "/usr/local/share/fonts/DejaVuSansMono.ttf",
};

// Loading the font is the test, so a file that exists but is no usable font is passed over too.
// The size 12 is arbitrary, as nothing is measured here.
bool opens(const std::string& path) {
    TTF_Font* f = TTF_OpenFont(path.c_str(), 12);
    if (!f) return false;
    TTF_CloseFont(f);
    return true;
}

// Asks fontconfig where DejaVu Sans Mono is, for installs in other places.
std::string askFontconfig() {
    FILE* p = popen("fc-match -f '%{file}' 'DejaVu Sans Mono' 2>/dev/null", "r");
    if (!p) return "";
    char line[512] = "";
    if (!std::fgets(line, sizeof line, p)) line[0] = 0;
    pclose(p);
    std::string path = line;
    // fc-match always names some font; only DejaVu Sans Mono itself will do.
    return path.find("DejaVuSansMono.ttf") != std::string::npos ? path : "";
}

// Point size whose cell (advance of 'M' by font height) fits maxW x maxH.
TTF_Font* openFitting(int maxW, int maxH, int& cellW, int& cellH) {
    constexpr int kProbeSize = 64, kSmallest = 4;
    TTF_Font* f = TTF_OpenFont(fontPath.c_str(), kProbeSize);
    if (!f) return nullptr;
    int advance = 0;
    TTF_GlyphMetrics32(f, 'M', nullptr, nullptr, nullptr, nullptr, &advance);
    int height = TTF_FontHeight(f);
    TTF_CloseFont(f);
    if (advance <= 0 || height <= 0) return nullptr;
    // Hinting rounds the metrics, so the estimate may be a size or two off:
    // start above it and take the first size that fits.
    int size = std::max(kSmallest, std::min(maxW * kProbeSize / advance, maxH * kProbeSize / height) + 2);
    // If 'M' advances 39 and the height is 75 at the probe size, limits of 10 x 20 give min(16,
    // 17) + 2 = 18, and sizes 18, 17, 16 and so on are tried until both measures fit.
    for (;; --size) {
        f = TTF_OpenFont(fontPath.c_str(), size);
        if (!f) return nullptr;
        TTF_GlyphMetrics32(f, 'M', nullptr, nullptr, nullptr, nullptr, &cellW);
        cellH = TTF_FontHeight(f);
        // The smallest size is returned even when it does not fit, which ends the loop, so the
        // cell can be larger than the limits.
        if ((cellW <= maxW && cellH <= maxH) || size == kSmallest) return f;
        TTF_CloseFont(f);
    }
}

}  // namespace

bool findConsoleFont() {
    if (const char* chosen = std::getenv("SVI_FONT"); chosen && *chosen) {
        fontPath = chosen;
        // A regular file only: SDL_ttf would wait on a FIFO.
        const bool regular = fileReadable(chosen);
        if (regular && opens(fontPath)) return true;
        std::string msg = "Cannot open the font " + fontPath + " named by SVI_FONT";
        if (!regular) {
            msg += std::string(": ") + fileError();
            SDL_ClearError();   // what SDL said last is not the reason
        }
        setHostError(msg.c_str());
        return false;
    }
    for (const char* place : kFontPlaces) {
        fontPath = place;
        if (opens(fontPath)) return true;
    }
    fontPath = askFontconfig();
    if (!fontPath.empty() && opens(fontPath)) return true;
    setHostError("Cannot find the font DejaVuSansMono.ttf for the text console; install "
                 "Debian's package fonts-dejavu-core or name a monospace TrueType font in "
                 "SVI_FONT");
    return false;
}

bool fitGlyphs(GlyphAtlas& atlas, SDL_Renderer* r, int maxW, int maxH) {
    // The limits asked for are compared, not the cell size, which is often smaller than they are.
    // The renderer is not compared, so free the atlas before using it with another one.
    if (atlas.texture && atlas.fitW == maxW && atlas.fitH == maxH) return true;
    freeGlyphs(atlas);
    int cellW = 0, cellH = 0;
    TTF_Font* f = openFitting(std::max(maxW, 1), std::max(maxH, 1), cellW, cellH);
    if (!f) return false;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, 16 * cellW, 16 * cellH, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (sheet) {
        SDL_FillRect(sheet, nullptr, 0);
        for (int ch = 0; ch < 256; ++ch) {
            uint16_t cp = cp437ToUnicode(static_cast<uint8_t>(ch));
            // A skipped character leaves its cell transparent, so drawing it shows only the
            // background.
            if (cp == ' ' || !TTF_GlyphIsProvided32(f, cp)) continue;
            SDL_Surface* g = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
            if (!g) continue;
            // Box-drawing glyphs reach past their advance so that lines
            // join; the cell keeps what falls inside it.
            SDL_Rect from{0, 0, std::min(g->w, cellW), std::min(g->h, cellH)};
            // Character 65 goes to column 1, row 4: with 8 x 16 cells, at x 8, y 64.
            SDL_Rect to{ch % 16 * cellW, ch / 16 * cellH, from.w, from.h};
            // Copies colour and alpha unchanged; blending onto the empty sheet would darken the
            // glyphs' soft edges.
            SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(g, &from, sheet, &to);
            SDL_FreeSurface(g);
        }
        atlas.texture = SDL_CreateTextureFromSurface(r, sheet);
        SDL_FreeSurface(sheet);
    }
    TTF_CloseFont(f);
    if (!atlas.texture) return false;
    SDL_SetTextureBlendMode(atlas.texture, SDL_BLENDMODE_BLEND);
    atlas.cellW = cellW;
    atlas.cellH = cellH;
    atlas.fitW = maxW;
    atlas.fitH = maxH;
    return true;
}

void freeGlyphs(GlyphAtlas& atlas) {
    if (atlas.texture) SDL_DestroyTexture(atlas.texture);
    // Clearing the pointer keeps a later call from using or destroying the texture again.
    atlas = {};
}

void drawGlyph(SDL_Renderer* r, const GlyphAtlas& atlas, int x, int y, uint8_t ch, SDL_Color fg,
               const SDL_Color* bg) {
    SDL_Rect to{x, y, atlas.cellW, atlas.cellH};
    if (bg) {
        SDL_SetRenderDrawColor(r, bg->r, bg->g, bg->b, 255);
        SDL_RenderFillRect(r, &to);
    }
    // The background is already painted by now, so a space still fills its cell.
    if (ch == ' ' || !atlas.texture) return;
    SDL_Rect from{ch % 16 * atlas.cellW, ch / 16 * atlas.cellH, atlas.cellW, atlas.cellH};
    // The glyphs are white, so multiplying by fg yields exactly fg. The setting stays with the
    // texture, hence it is made anew for each glyph.
    SDL_SetTextureColorMod(atlas.texture, fg.r, fg.g, fg.b);
    SDL_RenderCopy(r, atlas.texture, &from, &to);
}
