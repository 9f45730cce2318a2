// The emulator's window: the indexed picture scaled up with its aspect
// kept in a frame of its border's colour, the speed display and the notices
// in that frame, the Caps Lock lamp in the border, or the text console
// instead of it.
//
// With a graphics card the picture goes into a streaming texture that the
// renderer scales.  Without one (SDL's software renderer, or OpenGL on a
// software rasteriser, as on Xvfb) it is drawn straight into the window's
// surface (host/window_direct.h), only what changed, and SDL's software
// renderer on that surface draws the text and the overlays.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/font.h"
#include "host/host.h"
#include "host/lamps.h"
#include "host/notice.h"
#include "host/sdl_host.h"
#include "host/window_console.h"
#include "host/window_direct.h"

namespace {

constexpr int kDefaultScale = 3;
constexpr const char* kTitle = "svi";
constexpr const char* kTitleCapsLit = "  [CAPS]";
// The Caps Lock lamp, in picture pixels from the bottom right corner: it
// sits in the border, left of the right edge.
constexpr int kLampRight = 6, kLampBottom = 4, kLampW = 8, kLampH = 3;
constexpr SDL_Color kLampColor{255, 40, 32, 255};
// One row of overlay text is at most 8 picture pixels high, as the PC's
// own font is on a 320 x 200 screen, and at least kSmallestRow window
// pixels: below that the text is not read.
constexpr int kOverlayRow = 8;
constexpr int kSmallestRow = 6;
// A cell's width for its height, about, before the font has been fitted
// (DejaVu Sans Mono's advance is a little over half its height).
constexpr double kCellAspect = 0.55;

SDL_Window* window;        // the emulator's window; nullptr until the first open
SDL_Renderer* renderer;    // its renderer
bool direct;               // the picture is drawn straight into the window's surface
bool rendererAlways;       // tests: the next window draws through its renderer, whatever it is
SDL_Texture* picture;      // the last picture as ARGB8888 (through the renderer)
DirectPicture directPicture;         // ... as the surface's pixel values (straight into the surface)
std::vector<SDL_Rect> changedRects;  // what the last drawing changed in the surface (straight into it)
int pictureW, pictureH;    // its size: 320 x 200 or 320 x 240, or the 80-column card's
int pictureAspectH;        // its height as shown, in widths of a pixel
// The last picture presented, as indices and palette; converted into the
// texture only when the window is drawn, not for every frame.
std::vector<uint8_t> lastPixels;
uint8_t lastPalette[256][3];
bool pictureStale;         // lastPixels is newer than the texture
unsigned conversions;      // pictures converted into the texture so far
unsigned redraws;          // drawings of the window so far (without a screen: the same steps)
bool showText;             // true: the window shows the text console
char speedText[16];        // the speed display at the window's top left; "" none
GlyphAtlas speedGlyphs;    // its glyphs, one cell per row height
GlyphAtlas noticeGlyphs;   // the notices' glyphs
// The picture proper within the picture (all of it while w is 0), and
// the palette entry of the frame around it.
SDL_Rect proper{0, 0, 0, 0};
uint8_t frameEntry;
bool titleCaps;            // the title shows the Caps Lock lamp lit
char titleName[96] = "svi";  // the title's first part
char titleNote[32];        // what the title says after the name
bool titleStale = true;    // the title has to be set again
bool screenless;           // the video driver shows nothing (SDL's dummy and offscreen drivers)

// The renderer draws without a graphics card: SDL's software renderer, or
// OpenGL (which SDL counts as accelerated) on a software rasteriser.
bool softwareRenderer(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) || std::strcmp(info.name, "software") == 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext()) return false;
    // The renderer's context is the current one; GL_RENDERER names what draws.
    constexpr unsigned kGlRenderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name && softwareRasteriser(reinterpret_cast<const char*>(name));
}

// For a window without a graphics card: SDL's software renderer on the
// window's surface, which the picture is drawn into as well.  False when
// it cannot be had (or the surface is not of 32-bit pixels): the renderer
// is then one that draws through a texture.
bool takeDirectPath() {
    if (!softwareRenderer(renderer)) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::strcmp(info.name, "software") != 0) {
        SDL_DestroyRenderer(renderer);
        // The surface in the display's own memory (on X11 shared with the
        // server), not a texture of the software rasteriser again.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            renderer = SDL_CreateRenderer(window, -1, 0);
            return false;
        }
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    return surface && surface->format->BytesPerPixel == 4;
}

int defaultScale(int w, int h) {
    SDL_Rect desk;
    if (SDL_GetDisplayUsableBounds(0, &desk) != 0) return kDefaultScale;
    int scale = kDefaultScale;
    while (scale > 1 && (w * scale > desk.w || h * scale > desk.h)) --scale;
    return scale;
}

bool createWindow(int w, int h) {
    int scale = defaultScale(w, h);
    window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * scale,
                              h * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        setHostError("Cannot open the window");
        return false;
    }
    SDL_SetWindowMinimumSize(window, w, h);
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    direct = renderer && !rendererAlways && takeDirectPath();
    if (!renderer) {
        setHostError("Cannot draw in the window");
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    titleCaps = false;
    titleStale = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    screenless = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
    catchInterrupt(true);
    return true;
}

// A new picture is black until the first one comes, whatever the window
// before it showed last.
bool makePicture(int w, int h) {
    if ((direct || picture) && w == pictureW && h == pictureH) return true;
    lastPixels.clear();
    if (direct) {
        directPicture.reset(w, h);
        pictureW = w;
        pictureH = h;
        pictureAspectH = h;
        pictureStale = false;
        return true;
    }
    if (picture) SDL_DestroyTexture(picture);
    picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!picture) {
        setHostError("Cannot make the picture");
        return false;
    }
    SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
    pictureW = w;
    pictureH = h;
    pictureAspectH = h;
    pictureStale = false;
    void* pixels;
    int pitch;
    if (SDL_LockTexture(picture, nullptr, &pixels, &pitch) == 0) {
        std::memset(pixels, 0, static_cast<size_t>(pitch) * h);
        SDL_UnlockTexture(picture);
    }
    return true;
}

// The largest rectangle of the picture's aspect inside the output, centred.
SDL_Rect letterbox(int outW, int outH) {
    SDL_Rect r;
    if (outW * pictureAspectH <= outH * pictureW) {
        r.w = outW;
        r.h = outW * pictureAspectH / pictureW;
    } else {
        r.h = outH;
        r.w = outH * pictureW / pictureAspectH;
    }
    r.x = (outW - r.w) / 2;
    r.y = (outH - r.h) / 2;
    return r;
}

void drawOverlayText(const GlyphAtlas& glyphs, int x, int y, const char* text, int count) {
    constexpr SDL_Color white{255, 255, 255, 255}, black{0, 0, 0, 255};
    for (int i = 0; i < count && text[i]; ++i)
        drawGlyph(renderer, glyphs, x + i * glyphs.cellW, y, static_cast<uint8_t>(text[i]), white, &black);
}

// The picture proper in the window, where the picture is shown.
SDL_Rect properIn(const SDL_Rect& shown) {
    SDL_Rect p = proper;
    if (p.w <= 0 || p.h <= 0 || p.x < 0 || p.y < 0 || p.x + p.w > pictureW || p.y + p.h > pictureH)
        p = {0, 0, pictureW, pictureH};
    auto x = [&](int px) { return shown.x + px * shown.w / pictureW; };
    auto y = [&](int py) { return shown.y + py * shown.h / pictureH; };
    return {x(p.x), y(p.y), x(p.x + p.w) - x(p.x), y(p.y + p.h) - y(p.y)};
}

// Rows of text within a band of the window: as tall as the band allows up
// to maxRowH, and shorter when the text needs more rows than that leaves
// room for (but never below kSmallestRow; what does not fit then is cut).
struct Rows {
    int height = 0;   // of one row, 0: the band has no room for one
    int count = 0;    // rows that fit
};

// The rows for a text of length characters in a band, measured with the
// glyphs fitted to each height tried; the last answer is kept, as the same
// notice is drawn again and again.
Rows rowsFor(GlyphAtlas& glyphs, int bandW, int bandH, int length, int maxRowH) {
    static std::array<int, 4> asked{-1, -1, -1, -1};
    static Rows answer;
    if (asked == std::array<int, 4>{bandW, bandH, length, maxRowH} && glyphs.texture) return answer;
    asked = {bandW, bandH, length, maxRowH};
    answer = {};
    for (int rows = 1; length > 0; ++rows) {
        const int h = std::min(maxRowH, bandH / rows);
        if (h < kSmallestRow || !fitGlyphs(glyphs, renderer, h, h)) break;
        answer = {h, rows};
        if (std::max(1, bandW / glyphs.cellW) * rows >= length) break;
    }
    return answer;
}

// The text in rows of the given height from (x, y), as many characters a
// row as width holds, at most rows.count rows (the rest is cut); where it
// went is added to drawn.
void drawRows(GlyphAtlas& glyphs, int x, int y, int width, const Rows& rows, const char* text,
              std::vector<SDL_Rect>& drawn) {
    if (!fitGlyphs(glyphs, renderer, rows.height, rows.height)) return;
    const int cols = std::max(1, width / glyphs.cellW);
    const int length = static_cast<int>(std::strlen(text));
    const int used = std::min(rows.count, (length + cols - 1) / cols);
    for (int r = 0; r < used; ++r)
        drawOverlayText(glyphs, x, y + r * glyphs.cellH, text + r * cols, cols);
    drawn.push_back({x, y, std::min(cols, length) * glyphs.cellW, used * glyphs.cellH});
}

// The speed at the window's top left, in one row above the picture proper
// or left of it, wherever the row can be taller.
void drawSpeed(const SDL_Rect& shown, const SDL_Rect& inside, int maxRowH, int outW, std::vector<SDL_Rect>& drawn) {
    const int length = static_cast<int>(std::strlen(speedText));
    const int above = std::min(maxRowH, inside.y);
    const int left = std::min(maxRowH, static_cast<int>(inside.x / (length * kCellAspect)));
    if (std::max(above, left) < kSmallestRow)   // no room around the picture: over its top left
        return drawRows(speedGlyphs, shown.x, shown.y, shown.w, {maxRowH, 1}, speedText, drawn);
    if (above >= left) drawRows(speedGlyphs, 0, 0, outW, {above, 1}, speedText, drawn);
    else drawRows(speedGlyphs, 0, 0, inside.x, {left, 1}, speedText, drawn);
}

// A notice (host/notice.h) below the picture proper, across the window,
// cut into rows; without room there, over the picture's bottom rows.
void drawNotice(const char* note, const SDL_Rect& shown, const SDL_Rect& inside, int maxRowH, int outW, int outH,
                std::vector<SDL_Rect>& drawn) {
    const int length = static_cast<int>(std::strlen(note));
    const int top = inside.y + inside.h;
    Rows rows = rowsFor(noticeGlyphs, outW, outH - top, length, maxRowH);
    if (rows.height > 0) return drawRows(noticeGlyphs, 0, top, outW, rows, note, drawn);
    // Over the picture: rows as wide as it, the last at its bottom.
    if (!fitGlyphs(noticeGlyphs, renderer, maxRowH, maxRowH)) return;
    const int cols = std::max(1, shown.w / noticeGlyphs.cellW), count = (length + cols - 1) / cols;
    drawRows(noticeGlyphs, shown.x, shown.y + shown.h - count * noticeGlyphs.cellH, shown.w, {maxRowH, count}, note,
             drawn);
}

// The speed and a notice in the frame around the picture proper of a window
// of outW x outH pixels; where they went is added to drawn.
void drawOverlay(const SDL_Rect& shown, int outW, int outH, std::vector<SDL_Rect>& drawn) {
    const char* note = noticeToShow(SDL_GetTicks64());
    if (!speedText[0] && !note) return;
    const int maxRowH = std::max(1, shown.h * kOverlayRow / pictureH);
    const SDL_Rect inside = properIn(shown);
    if (speedText[0]) drawSpeed(shown, inside, maxRowH, outW, drawn);
    if (note) drawNotice(note, shown, inside, maxRowH, outW, outH, drawn);
}

void drawLamp(const SDL_Rect& shown, std::vector<SDL_Rect>& drawn) {
    if (!capsLampLit()) return;
    auto x = [&](int px) { return shown.x + px * shown.w / pictureW; };
    auto y = [&](int py) { return shown.y + py * shown.h / pictureH; };
    int left = pictureW - kLampRight - kLampW, top = pictureH - kLampBottom - kLampH;
    SDL_Rect lamp{x(left), y(top), x(left + kLampW) - x(left), y(top + kLampH) - y(top)};
    SDL_SetRenderDrawColor(renderer, kLampColor.r, kLampColor.g, kLampColor.b, 255);
    SDL_RenderFillRect(renderer, &lamp);
    drawn.push_back(lamp);
}

void updateTitle() {
    if (capsLampLit() == titleCaps && !titleStale) return;
    titleCaps = capsLampLit();
    titleStale = false;
    char title[sizeof titleName + sizeof titleNote + 16];
    std::snprintf(title, sizeof title, "%s%s%s", titleName, titleNote, titleCaps ? kTitleCapsLit : "");
    SDL_SetWindowTitle(window, title);
}

// The newest picture into the texture as ARGB8888 (or into the surface's
// pixel values), if it is not there yet.
void convertPicture() {
    if (!pictureStale) return;
    if (direct) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) return;
        pictureStale = false;
        directPicture.take(lastPixels.data(), lastPalette, surface->format);
        ++conversions;
        return;
    }
    pictureStale = false;
    uint32_t argb[256];
    for (int i = 0; i < 256; ++i)
        argb[i] = 0xFF000000u | lastPalette[i][0] << 16 | lastPalette[i][1] << 8 | lastPalette[i][2];
    void* out;
    int pitch;
    if (SDL_LockTexture(picture, nullptr, &out, &pitch) != 0) return;
    for (int y = 0; y < pictureH; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + y * pitch);
        const uint8_t* from = lastPixels.data() + static_cast<size_t>(y) * pictureW;
        for (int x = 0; x < pictureW; ++x) row[x] = argb[from[x]];
    }
    SDL_UnlockTexture(picture);
    ++conversions;
}

// What the last drawing showed besides the picture: a redraw for a picture
// that did not change, with the same things over it, is left out.
struct Around {
    bool text;                // the text console
    std::string speed, note;  // the overlays
    bool lamp;
    std::array<int, 5> frame; // the picture proper and the frame's entry
    bool operator==(const Around&) const = default;
};
Around drawnAround;
Around directAround;   // what the window's surface holds over the picture (straight into it)

Around aroundNow() {
    const char* note = noticeToShow(SDL_GetTicks64());
    return {showText, speedText, note ? note : "", capsLampLit(), {proper.x, proper.y, proper.w, proper.h, frameEntry}};
}

void noteDrawn() {
    drawnAround = aroundNow();
    ++redraws;
}

// The colour of the frame around the picture: its palette entry, black
// before the first picture.
SDL_Color frameColour() {
    if (lastPixels.empty()) return {0, 0, 0, 255};
    return {lastPalette[frameEntry][0], lastPalette[frameEntry][1], lastPalette[frameEntry][2], 255};
}

// The picture straight into the window's surface, only what changed since
// the last time, then the overlays and the lamp over it; changedRects says
// where the surface changed.  Overlays that went or changed leave picture
// (or frame) under them to draw again: then it is all drawn.
void drawDirectly() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    if (!(aroundNow() == directAround)) directPicture.forget();
    directAround = aroundNow();
    convertPicture();
    SDL_RenderFlush(renderer);   // the renderer's drawing still queued goes first
    SDL_Rect shown = letterbox(surface->w, surface->h);
    const SDL_Color frame = frameColour();
    directPicture.draw(surface, shown, SDL_MapRGB(surface->format, frame.r, frame.g, frame.b), changedRects);
    drawOverlay(shown, surface->w, surface->h, changedRects);
    drawLamp(shown, changedRects);
    SDL_RenderFlush(renderer);
}

void drawWindow() {
    noteDrawn();
    changedRects.clear();
    if (direct && !showText) {
        drawDirectly();
        updateTitle();
        return;
    }
    int w, h;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const SDL_Color frame = showText ? SDL_Color{0, 0, 0, 255} : frameColour();
    SDL_SetRenderDrawColor(renderer, frame.r, frame.g, frame.b, 255);
    SDL_RenderClear(renderer);
    if (showText) {
        drawTextLayer(renderer, w, h);
        directPicture.forget();   // the text is over all of the surface
    } else {
        convertPicture();
        SDL_Rect shown = letterbox(w, h);
        SDL_RenderCopy(renderer, picture, nullptr, &shown);
        drawOverlay(shown, w, h, changedRects);
        drawLamp(shown, changedRects);
    }
    updateTitle();
}

// What drawWindow drew to the screen: the rectangles it changed in the
// surface, or the renderer's whole picture.
void presentWindow() {
    if (!direct || showText) {
        SDL_RenderPresent(renderer);
        return;
    }
    if (!changedRects.empty())
        SDL_UpdateWindowSurfaceRects(window, changedRects.data(), static_cast<int>(changedRects.size()));
}

}  // namespace

SDL_Window* hostWindow() { return window; }
unsigned picturesConverted() { return conversions; }
unsigned windowRedraws() { return redraws; }
SDL_Renderer* hostRenderer() { return renderer; }
bool windowDrawsDirectly() { return window && direct; }
void drawThroughRendererAlways(bool on) { rendererAlways = on; }
bool textLayerShown() { return window && showText; }

bool softwareRasteriser(const char* glRenderer) {
    // Mesa's (llvmpipe, softpipe, the old swrast "Software Rasterizer",
    // Zink on lavapipe names llvmpipe too) and Windows' WARP under WSL.
    // Not every name with "LLVM" in it: Mesa's Radeon drivers say which
    // LLVM compiles their shaders.
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "software rasterizer", "swrast",
                                            "basic render driver"};
    std::string name = glRenderer;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* s : kSoftware)
        if (name.find(s) != std::string::npos) return true;
    return false;
}

bool hostOpenDisplay(int width, int height) {
    if (!window && !createWindow(width, height)) return false;
    if (!makePicture(width, height)) return false;
    showText = false;
    SDL_StopTextInput();
    redrawWindow();
    return true;
}

void hostCloseDisplay() {
    if (!window) return;
    showText = true;
    SDL_StartTextInput();
    // Only in place of the terminal: a console chosen by the caller (a
    // test's scripted one) stays.
    if (&console() == &terminalConsole()) setConsole(&windowConsole());
    redrawWindow();
}

void hostCloseWindow() {
    if (!window) return;
    if (&console() == &windowConsole()) setConsole(nullptr);
    SDL_StopTextInput();
    releaseTextLayer();
    freeGlyphs(speedGlyphs);
    freeGlyphs(noticeGlyphs);
    if (picture) SDL_DestroyTexture(picture);
    picture = nullptr;
    directPicture.reset(0, 0);
    changedRects.clear();
    pictureW = pictureH = 0;
    pictureStale = false;
    proper = {0, 0, 0, 0};   // the next window's pictures say their frame anew
    frameEntry = 0;
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    direct = false;
    SDL_DestroyWindow(window);
    window = nullptr;
    showText = false;
    catchInterrupt(false);
}

namespace {
constexpr Uint64 kMinRedrawMs = 15;   // about 66 redraws a second at most
bool pictureWaiting;                   // a picture came that the window has not drawn yet
Uint64 lastRedraw;                     // SDL ticks of the last redraw of a picture
}  // namespace

void hostPresent(const uint8_t* pixels, int width, int height, const uint8_t (*palette)[3], int lineRepeat) {
    if (!window || !makePicture(width, height)) return;
    const size_t size = static_cast<size_t>(width) * height;
    const bool same = pictureAspectH == height * lineRepeat && lastPixels.size() == size &&
                      std::memcmp(lastPixels.data(), pixels, size) == 0 &&
                      std::memcmp(lastPalette, palette, sizeof lastPalette) == 0;
    if (!same) {
        pictureAspectH = height * lineRepeat;
        lastPixels.assign(pixels, pixels + size);
        std::memcpy(lastPalette, palette, sizeof lastPalette);
        pictureStale = true;
    }
    pictureWaiting = true;
    updateTitle();
    redrawPictureWhenDue();
}

void hostPresentAgain() {
    if (!window || !pictureW) return;
    pictureWaiting = true;
    updateTitle();
    redrawPictureWhenDue();
}

// Unthrottled or at 2x and 4x speed pictures come faster than a display
// shows them: the window is redrawn at most every kMinRedrawMs, always
// with the newest picture; one that had to wait is drawn when events are
// next pumped after that.
void redrawPictureWhenDue() {
    if (!pictureWaiting || showText || !window) return;
    Uint64 now = SDL_GetTicks64();
    if (now - lastRedraw < kMinRedrawMs) return;
    lastRedraw = now;
    pictureWaiting = false;
    if (!pictureStale && aroundNow() == drawnAround) return;   // the window shows it already
    redrawWindow();
}

bool hostPictureDue() { return !window || showText || SDL_GetTicks64() - lastRedraw >= kMinRedrawMs; }

void hostShowSpeed(const char* text) {
    std::strncpy(speedText, text ? text : "", sizeof speedText - 1);
    speedText[sizeof speedText - 1] = 0;
}

// Without a screen the window is not drawn (the picture scaled to the
// window is most of a paced frame's work there); the picture is still taken
// into the texture, and readWindowPixels draws it all.
void redrawWindow() {
    if (!window) return;
    if (screenless) {
        noteDrawn();
        if (!showText) convertPicture();
        updateTitle();
        return;
    }
    drawWindow();
    presentWindow();
}

bool readWindowPixels(std::vector<uint32_t>& pixels, int& width, int& height) {
    if (!window) return false;
    drawWindow();
    SDL_GetRendererOutputSize(renderer, &width, &height);
    pixels.assign(static_cast<size_t>(width) * height, 0);
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                   width * 4) == 0;
    presentWindow();
    return ok;
}

void windowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: releaseKeys(); break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
        directPicture.forget();   // the display wants all of it again
        redrawWindow();
        break;
    default: break;
    }
}

void toggleFullScreen() {
    if (!window) return;
    bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redrawWindow();
}

void hostSetTitle(const char* name) {
    if (std::strcmp(name, titleName) == 0) return;
    std::snprintf(titleName, sizeof titleName, "%s", name);
    titleStale = true;
    if (window) updateTitle();
}

void hostSetPictureFrame(int x, int y, int width, int height, uint8_t entry) {
    const SDL_Rect frame{x, y, width, height};
    if (SDL_RectEquals(&frame, &proper) && entry == frameEntry) return;
    proper = frame;
    frameEntry = entry;
}

void hostSetTitleNote(const char* note) {
    if (std::strcmp(note, titleNote) == 0) return;
    std::snprintf(titleNote, sizeof titleNote, "%s", note);
    titleStale = true;
    if (window) updateTitle();
}
