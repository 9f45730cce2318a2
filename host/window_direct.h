// The picture drawn straight into the window's surface, for a window whose
// renderer would be a software one anyway (no graphics card: SDL's own
// software renderer, or OpenGL on a software rasteriser such as Mesa's
// llvmpipe under Xvfb), where a streaming texture scaled by the renderer
// costs a sixth to a third of a core at 50 pictures a second.
//
// The indexed picture is kept unscaled as the surface's own pixel values;
// taking a new one marks the rows that changed and, in each, the columns
// from the first change to the last.  Drawing scales only those (nearest
// neighbour through column and row maps made once per layout: each picture
// pixel's run of window pixels is written as 32-bit values, the first
// window row of a picture row copied to the others) and says which
// rectangles of the window changed, so that only they are sent to the
// display.  A new layout (the window's size, where the picture is shown,
// the picture's size, another surface) or a request for the whole draws
// everything, with the bars around the picture in the frame's colour; a
// new frame colour draws the bars again.
//
// Use: take() for each picture the window draws, draw() into
// SDL_GetWindowSurface(window), then SDL_UpdateWindowSurfaceRects with the
// rectangles; forget() when something else drew over the surface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

class DirectPicture {
public:
    // Makes a black picture of width x height; the next draw is whole.
    void reset(int width, int height);
    // Takes the picture (reset's size) with its 256 RGB palette entries,
    // as pixel values of format, a 32-bit one.
    void take(const uint8_t* pixels, const uint8_t (*palette)[3], const SDL_PixelFormat* format);
    // Draws it into surface (32 bits a pixel, of take's format) scaled to
    // shown, the rest of the surface the pixel value frame; adds the
    // rectangles it changed to changed.
    void draw(SDL_Surface* surface, const SDL_Rect& shown, uint32_t frame, std::vector<SDL_Rect>& changed);
    void forget() { whole_ = true; }   // the next draw is whole

private:
    void makeMaps(const SDL_Rect& shown);
    void markRow(int y, int from, int to);

    int w_ = 0, h_ = 0;               // the picture's size in its pixels
    std::vector<uint32_t> values_;    // its pixels as the surface's values, w_ x h_
    // Per picture row, the columns changed since the last draw: first and
    // one past the last; first == last when none did.
    std::vector<int> changedFrom_, changedTo_;
    uint32_t palette_[256] = {};      // the palette as the surface's values
    uint8_t paletteRgb_[256][3] = {}; // ... and as it came
    uint32_t format_ = 0;             // the pixel format of palette_ and values_, 0 none yet
    // Where each picture column and row starts in the shown rectangle, with
    // one entry more for the end: picture column x covers window columns
    // colStart_[x] to colStart_[x + 1] - 1 from shown.x (none when the
    // picture is shown smaller than it is).
    std::vector<int> colStart_, rowStart_;
    // The layout of the last draw.  A surface SDL made since (after a
    // resize, at whatever address) has not the mark in its userdata.
    SDL_Surface* surface_ = nullptr;
    int surfaceW_ = 0, surfaceH_ = 0;
    SDL_Rect shown_{};
    uint32_t frame_ = 0;              // the bars' pixel value as last drawn
    bool whole_ = true;               // the next draw is whole
};
