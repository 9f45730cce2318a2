/*
 * Turns an indexed picture into 32-bit window pixels, touching only what differs from the last
 * draw where it can. take() maps the indices through the palette, compares the results with
 * values_ and records a column span for each row that differs; draw() scales those spans through
 * the start maps, clears them and appends the rectangles to send. The spans link the two, so
 * several takes before one draw add up. reset() has to come first, as it sizes the arrays that
 * both walk.
 */
#include "host/window_direct.h"

#include <algorithm>
#include <cstring>

namespace {

// More rectangles than this are sent as the one that holds them all.
constexpr size_t kMaxRects = 32;

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// The surface around shown filled with value: the bars left and right of
// it and above and below it, those that are there.
void fillAround(SDL_Surface* surface, const SDL_Rect& shown, uint32_t value, std::vector<SDL_Rect>& changed) {
    // The top and bottom bars take the full width and the side bars only the height of shown, so
    // no two overlap.
    const SDL_Rect bars[] = {{0, 0, surface->w, shown.y},
                             {0, shown.y + shown.h, surface->w, surface->h - shown.y - shown.h},
                             {0, shown.y, shown.x, shown.h},
                             {shown.x + shown.w, shown.y, surface->w - shown.x - shown.w, shown.h}};
    for (const SDL_Rect& bar : bars) {
        if (bar.w <= 0 || bar.h <= 0) continue;
        SDL_FillRect(surface, &bar, value);
        changed.push_back(bar);
    }
}

// Where each of n picture pixels starts among the size window pixels it is
// shown as, with the end after them: window pixel d shows the picture
// pixel under its middle, (2d + 1) * n / (2 * size).
void startsOf(int n, int size, std::vector<int>& start) {
    start.assign(static_cast<size_t>(n) + 1, size);
    // Running d downwards leaves the smallest window pixel in each slot. With n = 2 and size = 5,
    // window pixels 0 and 1 fall to picture pixel 0 and 2 to 4 to picture pixel 1, giving 0, 2, 5.
    for (int d = size - 1; d >= 0; --d) start[static_cast<size_t>((2LL * d + 1) * n / (2LL * size))] = d;
    // With n = 4 and size = 2 the slots 2, 0, 2, 1, 2 become 0, 0, 1, 1, 2, so picture pixels 0
    // and 2 get empty runs.
    for (int p = n - 1; p >= 0; --p) start[p] = std::min(start[p], start[p + 1]);   // pixels not shown: none
}

}  // namespace

void DirectPicture::reset(int width, int height) {
    w_ = width;
    h_ = height;
    values_.assign(static_cast<size_t>(w_) * h_, 0);
    changedFrom_.assign(h_, 0);
    changedTo_.assign(h_, 0);
    format_ = 0;
    whole_ = true;
}

void DirectPicture::markRow(int y, int from, int to) {
    // An unmarked row holds equal bounds such as 0 and 0; a minimum taken with them would stretch
    // the span to the left edge.
    if (changedFrom_[y] == changedTo_[y]) {
        changedFrom_[y] = from;
        changedTo_[y] = to;
        return;
    }
    changedFrom_[y] = std::min(changedFrom_[y], from);
    changedTo_[y] = std::max(changedTo_[y], to);
}

void DirectPicture::take(const uint8_t* pixels, const uint8_t (*palette)[3], const SDL_PixelFormat* format) {
    if (format->format != format_ || std::memcmp(paletteRgb_, palette, sizeof paletteRgb_) != 0) {
        if (format->format != format_) whole_ = true;   // every value is another
        format_ = format->format;
        std::memcpy(paletteRgb_, palette, sizeof paletteRgb_);
        for (int i = 0; i < 256; ++i) palette_[i] = SDL_MapRGB(format, palette[i][0], palette[i][1], palette[i][2]);
    }
    // Colour values are compared, not indices, so a new palette marks only the pixels whose value
    // it alters.
    for (int y = 0; y < h_; ++y) {
        const uint8_t* from = pixels + static_cast<size_t>(y) * w_;
        uint32_t* to = values_.data() + static_cast<size_t>(y) * w_;
        int first = 0, end = w_;
        while (first < w_ && palette_[from[first]] == to[first]) ++first;
        // Past this check one pixel is known to differ, which stops the backward scan below.
        if (first == w_) continue;
        while (palette_[from[end - 1]] == to[end - 1]) --end;
        for (int x = first; x < end; ++x) to[x] = palette_[from[x]];
        markRow(y, first, end);
    }
}

void DirectPicture::makeMaps(const SDL_Rect& shown) {
    startsOf(w_, shown.w, colStart_);
    startsOf(h_, shown.h, rowStart_);
}

void DirectPicture::draw(SDL_Surface* surface, const SDL_Rect& shown, uint32_t frame, std::vector<SDL_Rect>& changed) {
    // Returning here keeps the spans and whole_, so a later draw still has them to work from.
    if (surface->format->BytesPerPixel != 4 || shown.x < 0 || shown.y < 0 || shown.x + shown.w > surface->w ||
        shown.y + shown.h > surface->h || w_ == 0)
        return;
    const bool whole = whole_ || surface != surface_ || surface->userdata != this || surface->w != surfaceW_ ||
                       surface->h != surfaceH_ || !sameRect(shown, shown_);
    if (whole) {
        whole_ = false;
        surface_ = surface;
        surface->userdata = this;
        surfaceW_ = surface->w;
        surfaceH_ = surface->h;
        shown_ = shown;
        makeMaps(shown);
        frame_ = frame;
        SDL_FillRect(surface, nullptr, frame);
        for (int y = 0; y < h_; ++y) markRow(y, 0, w_);
        changed.push_back({0, 0, surface->w, surface->h});
    } else if (frame != frame_) {
        frame_ = frame;
        fillAround(surface, shown, frame, changed);
    }
    // The spans are not cleared yet, so after a failed lock the next draw still paints these rows.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const size_t firstRect = changed.size();
    SDL_Rect band{0, 0, 0, 0};   // the rows drawn just before, as one rectangle
    auto rowAt = [&](int windowRow) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                           static_cast<size_t>(shown.y + windowRow) * surface->pitch) +
               shown.x;
    };
    for (int y = 0; y < h_; ++y) {
        const int from = changedFrom_[y], to = changedTo_[y];
        if (from == to) continue;
        changedFrom_[y] = changedTo_[y] = 0;
        const int top = rowStart_[y], bottom = rowStart_[y + 1];
        const int left = colStart_[from], right = colStart_[to];
        // When the picture is shrunk, a changed span may cover no window pixels at all.
        if (top == bottom || left == right) continue;
        uint32_t* row = rowAt(top);
        const uint32_t* value = values_.data() + static_cast<size_t>(y) * w_;
        for (int x = from; x < to; ++x) {
            const uint32_t v = value[x];
            for (int d = colStart_[x], end = colStart_[x + 1]; d < end; ++d) row[d] = v;
        }
        for (int r = top + 1; r < bottom; ++r)
            std::memcpy(rowAt(r) + left, row + left, static_cast<size_t>(right - left) * sizeof(uint32_t));
        if (whole) continue;
        SDL_Rect drawn{shown.x + left, shown.y + top, right - left, bottom - top};
        // Columns 10 to 19 above columns 15 to 39 join as x 10, width 30. The union may take in
        // unchanged pixels, which are already right in the surface.
        if (band.w && band.y + band.h == drawn.y) {   // the next rows: one rectangle
            const int x0 = std::min(band.x, drawn.x), x1 = std::max(band.x + band.w, drawn.x + drawn.w);
            band = {x0, band.y, x1 - x0, band.h + drawn.h};
        } else {
            if (band.w) changed.push_back(band);
            band = drawn;
        }
    }
    if (band.w) changed.push_back(band);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    // Only rectangles added for rows are merged; the bars' and the caller's earlier entries stay
    // as they are.
    if (changed.size() - firstRect > kMaxRects) {
        SDL_Rect all = changed[firstRect];
        for (size_t i = firstRect + 1; i < changed.size(); ++i) SDL_UnionRect(&all, &changed[i], &all);
        changed.resize(firstRect);
        changed.push_back(all);
    }
}
