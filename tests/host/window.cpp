// The window under SDL's dummy video driver: the picture scaled up with its
// aspect kept, the speed overlay, the Caps Lock lamp, the text layer drawn
// instead of the picture, and the window console's keys from SDL events.
// What the window shows is checked on both of its ways of drawing: straight
// into the window's surface (the dummy driver's renderer is a software one,
// as without a graphics card) and through the renderer with a texture (as
// with one).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "host/host.h"
#include "support/sdl_events.h"
#include "host/lamps.h"
#include "host/notice.h"
#include "host/scripted_console.h"
#include "host/sdl_host.h"
#include "host/window_console.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb rgbOf(uint32_t argb) {
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb)};
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// What the window shows, read back.
struct Shot {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    Rgb at(int x, int y) const { return rgbOf(pixels[static_cast<size_t>(y) * w + x]); }
    // Bounding box of the pixels of one colour; w = 0 when there are none.
    SDL_Rect boxOf(Rgb c) const {
        return boxWhere([c](Rgb p) { return p == c; });
    }
    // ... of the pixels brighter than mid grey (the text's strokes, with
    // their smoothed edges).
    SDL_Rect boxOfBright() const {
        return boxWhere([](Rgb p) { return p.r > 128 && p.g > 128 && p.b > 128; });
    }
    template <class Wanted>
    SDL_Rect boxWhere(Wanted wanted) const {
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (wanted(at(x, y))) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

Shot shoot() {
    Shot s;
    EXPECT_TRUE(readWindowPixels(s.pixels, s.w, s.h));
    return s;
}

constexpr Rgb kBlackRgb{0, 0, 0}, kWhiteRgb{255, 255, 255};

// A test picture: five colours in a pattern that changes every pixel, with
// the backdrop entry 16 among them.
struct Picture {
    int w, h;
    std::vector<uint8_t> pixels;
    uint8_t palette[256][3] = {};
    static constexpr uint8_t kUsed[5] = {1, 2, 3, 4, 16};

    Picture(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width) * height) {
        const uint8_t colours[5][3] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}, {90, 20, 140}};
        for (int i = 0; i < 5; ++i) std::memcpy(palette[kUsed[i]], colours[i], 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = kUsed[(x * 7 + y * 3) % 5];
    }
    Rgb colourAt(int x, int y) const { return colourOf(pixels[static_cast<size_t>(y) * w + x]); }
    Rgb colourOf(int index) const { return {palette[index][0], palette[index][1], palette[index][2]}; }
    void present() const { hostPresent(pixels.data(), w, h, palette); }
};

// One colour all over.
void presentPlain(int w, int h, Rgb c) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 5);
    uint8_t palette[256][3] = {};
    palette[5][0] = c.r, palette[5][1] = c.g, palette[5][2] = c.b;
    hostPresent(pixels.data(), w, h, palette);
}

void pushKey(SDL_Scancode sc, Uint16 mod = KMOD_NONE) {
    pushKeyEvent(sc, true, false, mod);
    pushKeyEvent(sc, false, false, mod);
}

void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    pushSdlEvent(e);
}

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(hostInit()) << hostError();
        setKeyboardLamps(false);
    }
    void TearDown() override {
        setKeyboardLamps(false);
        hostShutdown();
    }
    void resize(int w, int h) {
        SDL_SetWindowSize(hostWindow(), w, h);
        hostPumpEvents();
    }
};

enum class Path { Direct, Renderer };

std::string pathName(Path p) { return p == Path::Direct ? "StraightIntoTheSurface" : "ThroughTheRenderer"; }

// The window's next opening draws its way.
void takePath(Path p) { drawThroughRendererAlways(p == Path::Renderer); }

class WindowPath : public HostWindow, public ::testing::WithParamInterface<Path> {
protected:
    void SetUp() override {
        takePath(GetParam());
        HostWindow::SetUp();
    }
    void TearDown() override {
        HostWindow::TearDown();
        takePath(Path::Direct);
    }
};

INSTANTIATE_TEST_SUITE_P(, WindowPath, ::testing::Values(Path::Direct, Path::Renderer),
                         [](const auto& info) { return pathName(info.param); });

TEST_F(HostWindow, OpensThreeTimesThePictureSize) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    int w, h;
    SDL_GetWindowSize(hostWindow(), &w, &h);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 600);
    EXPECT_TRUE(SDL_GetWindowFlags(hostWindow()) & SDL_WINDOW_RESIZABLE);
}

TEST_P(WindowPath, EveryPicturePixelBecomesAThreeByThreeBlock) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    EXPECT_EQ(windowDrawsDirectly(), GetParam() == Path::Direct);
    Picture pic(320, 200);
    pic.present();
    Shot s = shoot();
    ASSERT_EQ(s.w, 960);
    ASSERT_EQ(s.h, 600);
    int wrong = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) wrong += !(s.at(x, y) == pic.colourAt(x / 3, y / 3));
    EXPECT_EQ(wrong, 0);
}

struct AspectCase {
    const char* name;
    int picW, picH;     // the picture
    int winW, winH;     // the window it is shown in
};

// A window test of a table of cases, each on both of the window's drawing
// paths (the renderer's and the direct one).
template <class Case>
class OnEitherPath : public HostWindow, public ::testing::WithParamInterface<std::tuple<Case, Path>> {
protected:
    void SetUp() override {
        takePath(std::get<Path>(this->GetParam()));
        HostWindow::SetUp();
    }
    void TearDown() override {
        HostWindow::TearDown();
        takePath(Path::Direct);
    }
};

class Letterbox : public OnEitherPath<AspectCase> {};

// The bars around the picture take the frame's colour (the backdrop's
// entry 16 around the video chip's picture), and follow it when it changes.
TEST_P(Letterbox, KeepsTheAspectWithBarsInTheFramesColour) {
    const AspectCase& k = std::get<AspectCase>(GetParam());
    ASSERT_TRUE(hostOpenDisplay(k.picW, k.picH)) << hostError();
    resize(k.winW, k.winH);
    Picture pic(k.picW, k.picH);
    hostSetPictureFrame(32, k.picH == 240 ? 24 : 4, 256, 192, 16);
    pic.present();
    Shot s = shoot();
    ASSERT_EQ(s.w, k.winW);
    ASSERT_EQ(s.h, k.winH);
    // The largest picture of the same aspect in whole pixels, centred.
    double scale = std::min(double(k.winW) / k.picW, double(k.winH) / k.picH);
    int shownW = int(k.picW * scale), shownH = int(k.picH * scale);
    int left = (k.winW - shownW) / 2, top = (k.winH - shownH) / 2;
    int wrong = 0;
    for (int py = 0; py < k.picH; ++py)   // the middle of every picture pixel
        for (int px = 0; px < k.picW; ++px)
            wrong += !(s.at(left + int((px + 0.5) * shownW / k.picW), top + int((py + 0.5) * shownH / k.picH)) ==
                       pic.colourAt(px, py));
    EXPECT_EQ(wrong, 0);
    // The bars, wherever there is room for them, in entry 16's colour;
    // then in its new colour.
    for (const Rgb frame : {pic.colourOf(16), Rgb{10, 150, 160}}) {
        if (!(frame == pic.colourOf(16))) {
            pic.palette[16][0] = frame.r, pic.palette[16][1] = frame.g, pic.palette[16][2] = frame.b;
            pic.present();
            s = shoot();
        }
        if (left >= 2) {
            EXPECT_EQ(s.at(0, k.winH / 2), frame);
            EXPECT_EQ(s.at(k.winW - 1, k.winH / 2), frame);
        }
        if (top >= 2) {
            EXPECT_EQ(s.at(k.winW / 2, 0), frame);
            EXPECT_EQ(s.at(k.winW / 2, k.winH - 1), frame);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(HostWindow, Letterbox,
                         ::testing::Combine(::testing::Values(AspectCase{"WideWindowBarsLeftAndRight", 320, 200, 1000, 500},
                                                              AspectCase{"TallWindowBarsAboveAndBelow", 320, 200, 640, 800},
                                                              AspectCase{"Mode1PictureInAMode0Window", 320, 240, 960, 600},
                                                              AspectCase{"SmallerThanTwiceUneven", 320, 240, 500, 390}),
                                            ::testing::Values(Path::Direct, Path::Renderer)),
                         [](const auto& info) {
                             return std::string(std::get<AspectCase>(info.param).name) + "_" +
                                    pathName(std::get<Path>(info.param));
                         });

// A window opened again starts black and shows the first picture it is
// given, even one the same as the last of the window before.
TEST_P(WindowPath, AWindowOpenedAgainShowsTheSamePictureAgain) {
    Picture pic(320, 200);
    for (int opening = 1; opening <= 2; ++opening) {
        ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
        pic.present();
        EXPECT_EQ(shoot().at(481, 301), pic.colourAt(160, 100)) << "opening " << opening;
        hostCloseWindow();
    }
}

// Straight into the surface only what changed since the last drawing is
// drawn again.  After each change, and after changes that came between two
// drawings, the window shows the newest picture all over, its first and
// last rows and columns included; what the overlays covered comes back
// when they go, and all of it after the text console and a resize.
TEST_P(WindowPath, EveryChangeOfThePictureIsShownAndTheRestStays) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    Picture pic(320, 200);
    auto showsPicture = [&](const char* step) {
        pic.present();
        Shot s = shoot();
        ASSERT_EQ(s.w, 960) << step;
        ASSERT_EQ(s.h, 600) << step;
        int wrong = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) wrong += !(s.at(x, y) == pic.colourAt(x / 3, y / 3));
        EXPECT_EQ(wrong, 0) << step;
    };
    auto set = [&](int x, int y, uint8_t index) { pic.pixels[static_cast<size_t>(y) * 320 + x] = index; };
    showsPicture("the first picture");
    set(0, 0, 16);
    showsPicture("the top left pixel");
    set(319, 199, 1), set(319, 0, 2), set(0, 199, 3);
    showsPicture("the other corners");
    for (int y = 90; y < 120; ++y)
        for (int x = 150; x < 170; ++x) set(x, y, 4);
    showsPicture("a block in the middle");
    set(5, 50, 1), set(6, 50, 1);
    pic.present();
    redrawWindow();   // taken in, drawn only with a screen
    set(300, 150, 2);
    showsPicture("two pictures since the last drawing");
    pic.palette[2][1] = 90;
    showsPicture("a palette entry");

    testing::internal::CaptureStderr();
    notice("Tape rewound");
    testing::internal::GetCapturedStderr();
    hostShowSpeed("100%");
    pic.present();
    EXPECT_GT(shoot().boxOfBright().w, 0) << "no overlays";
    clearNotice();
    hostShowSpeed("");
    showsPicture("the overlays gone");

    hostCloseDisplay();
    console().clear();
    console().write("menu");
    console().flush();
    EXPECT_GT(shoot().boxOf({0xAA, 0xAA, 0xAA}).w, 0) << "the text console";
    ASSERT_TRUE(hostOpenDisplay(320, 200));
    showsPicture("after the text console");
    resize(1000, 700);
    pic.present();
    shoot();
    resize(960, 600);
    showsPicture("after a resize");
}

// OpenGL names what draws its pictures (GL_RENDERER): a software
// rasteriser, or a graphics card whose driver may name the LLVM that
// compiles its shaders.
TEST(SoftwareRasteriser, IsKnownByTheNameOpenGLGives) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.7, 256 bits) (MESA_LLVMPIPE))", true},
        {"D3D12 (Microsoft Basic Render Driver)", true},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1080/PCIe/SSE2", false},
    };
    for (const auto& c : cases) EXPECT_EQ(softwareRasteriser(c.name), c.software) << c.name;
}

// Pictures that come faster than the window is redrawn are not converted
// one by one: only the newest is, when the redraw is due, and a redraw the
// window forces (an expose) shows it too.
TEST_P(WindowPath, PicturesBetweenRedrawsAreConvertedOnceAndTheNewestShown) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    const Rgb colours[] = {{200, 30, 30}, {30, 200, 30}, {30, 30, 200}, {220, 220, 40}};
    // The presents must fall within one redraw interval (15 ms): on a
    // machine so loaded that they did not, the round is tried again.
    unsigned before = 0, after = 0;
    for (int tries = 0; tries < 5; ++tries) {
        SDL_Delay(20);
        presentPlain(320, 200, colours[0]);   // due: drawn at once
        Uint64 start = SDL_GetTicks64();
        before = picturesConverted();
        for (const Rgb& c : colours) presentPlain(320, 200, c);
        after = picturesConverted();
        if (SDL_GetTicks64() - start < 10) break;
    }
    EXPECT_EQ(after, before) << "converted although no redraw was due";
    SDL_Delay(20);
    hostPumpEvents();
    EXPECT_EQ(picturesConverted(), before + 1);
    EXPECT_EQ(shoot().at(480, 300), colours[3]);
    EXPECT_EQ(picturesConverted(), before + 1) << "the same picture converted again";

    for (int i = 0; i < 3; ++i) presentPlain(320, 200, colours[i]);
    redrawWindow();   // what an expose or a resize does
    EXPECT_EQ(shoot().at(480, 300), colours[2]);
}

// A picture the same as the one drawn, under the same overlays and lamp,
// is not drawn again (a still screen costs nothing); a new picture, a new
// palette, a notice and the lamp each draw the window.
TEST_P(WindowPath, AnUnchangedPictureIsNotDrawnAgain) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    const Rgb grey{90, 90, 90}, blue{30, 30, 200};
    auto drawsAfter = [](auto&& change) {
        SDL_Delay(20);   // a redraw is due
        const unsigned before = windowRedraws();
        change();
        return windowRedraws() - before;
    };
    EXPECT_EQ(drawsAfter([&] { presentPlain(320, 200, grey); }), 1u);
    EXPECT_EQ(drawsAfter([&] { presentPlain(320, 200, grey); }), 0u) << "the same picture";
    EXPECT_EQ(drawsAfter([&] { hostPresentAgain(); }), 0u);
    EXPECT_EQ(drawsAfter([&] { presentPlain(320, 200, blue); }), 1u) << "another palette";
    testing::internal::CaptureStderr();
    EXPECT_EQ(drawsAfter([&] {
                  notice("Tape rewound");
                  presentPlain(320, 200, blue);
              }),
              1u)
        << "a notice";
    testing::internal::GetCapturedStderr();
    clearNotice();
    EXPECT_EQ(drawsAfter([&] { presentPlain(320, 200, blue); }), 1u) << "the notice gone";
    EXPECT_EQ(drawsAfter([&] {
                  setKeyboardLamps(true);
                  presentPlain(320, 200, blue);
              }),
              1u)
        << "the lamp lit";
    setKeyboardLamps(false);
    EXPECT_EQ(drawsAfter([&] { hostShowSpeed("100%"); presentPlain(320, 200, blue); }), 1u) << "the speed shown";
    hostShowSpeed("");
}

// Without a frame around the picture (the whole of it is the picture), the
// speed shows over its top left.
TEST_P(WindowPath, TheSpeedShowsOverThePicturesTopLeftWithoutAFrame) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostShowSpeed("100%");
    presentPlain(320, 200, kBlackRgb);
    SDL_Rect text = shoot().boxOfBright();
    ASSERT_GT(text.w, 0) << "no overlay";
    // Four characters in the first 8-pixel text row of a 320 x 200 screen
    // (scaled 3x), which they fill more than half high.
    EXPECT_LE(text.x + text.w, 4 * 8 * 3);
    EXPECT_LE(text.y + text.h, 8 * 3);
    EXPECT_GE(text.h, 8 * 3 / 2);
    hostShowSpeed("");
    presentPlain(320, 200, kBlackRgb);
    EXPECT_EQ(shoot().boxOfBright().w, 0);
}

// Without a frame around the picture, a notice shows over the picture's
// bottom rows, a row too long for the picture's width going on in the
// next; it is drawn in the window only.
TEST_P(WindowPath, ANoticeShowsOverThePicturesBottomWithoutAFrame) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    testing::internal::CaptureStderr();
    notice("%s", std::string(150, 'M').c_str());   // more than a row holds
    testing::internal::GetCapturedStderr();
    presentPlain(320, 200, kBlackRgb);
    SDL_Rect text = shoot().boxOfBright();
    clearNotice();
    ASSERT_GT(text.w, 0) << "no notice";
    EXPECT_GE(text.y, 100 * 3) << "in the bottom half";
    EXPECT_GT(text.h, 8 * 3) << "more than one row";
    EXPECT_LE(text.y + text.h, 200 * 3);
    EXPECT_GT(text.x + text.w, 300 * 3) << "a full row across the picture";
    presentPlain(320, 200, kBlackRgb);
    EXPECT_EQ(shoot().boxOfBright().w, 0);
}

// With a frame around the picture proper, the speed and a notice sit in
// it, in the bars or the display's border, never over the picture's rows
// or columns: the speed at the window's top left, the notice below the
// picture, each in rows readable there.
struct FrameCase {
    const char* name;
    int picH;            // 200 (mode 0) or 240 (mode 1)
    int winW, winH;
};

class OverlaysInTheFrame : public OnEitherPath<FrameCase> {};

TEST_P(OverlaysInTheFrame, NeverCoverThePicture) {
    const FrameCase& k = std::get<FrameCase>(GetParam());
    ASSERT_TRUE(hostOpenDisplay(320, k.picH)) << hostError();
    resize(k.winW, k.winH);
    const int top = k.picH == 240 ? 24 : 4;
    hostSetPictureFrame(32, top, 256, 192, 5);
    testing::internal::CaptureStderr();
    notice("%s", std::string(150, 'M').c_str());
    testing::internal::GetCapturedStderr();
    hostShowSpeed("100%");
    presentPlain(320, k.picH, kBlackRgb);
    Shot s = shoot();
    hostShowSpeed("");
    clearNotice();
    // Where the picture proper is in the window.
    const double scale = std::min(double(k.winW) / 320, double(k.winH) / k.picH);
    const int shownX = (k.winW - int(320 * scale)) / 2, shownY = (k.winH - int(k.picH * scale)) / 2;
    const int left = shownX + int(32 * scale), right = shownX + int(288 * scale);
    const int picTop = shownY + int(top * scale), picBottom = shownY + int((top + 192) * scale);
    int over = 0;
    for (int y = picTop; y < picBottom; ++y)
        for (int x = left; x < right; ++x) {
            const Rgb c = s.at(x, y);
            over += c.r > 128 && c.g > 128 && c.b > 128;
        }
    EXPECT_EQ(over, 0) << "text over the picture";
    const SDL_Rect speed = s.boxWhere([](Rgb p) { return p.r > 128 && p.g > 128 && p.b > 128; });
    ASSERT_GT(speed.w, 0) << "nothing shown";
    SDL_Rect noticeBox = speed, speedBox = speed;
    {
        Shot upper = s, lower = s;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) (y < picBottom ? lower : upper).pixels[size_t(y) * s.w + x] = 0;
        speedBox = upper.boxOfBright();
        noticeBox = lower.boxOfBright();
    }
    ASSERT_GT(speedBox.w, 0) << "no speed";
    ASSERT_GT(noticeBox.w, 0) << "no notice";
    EXPECT_TRUE(speedBox.x + speedBox.w <= left || speedBox.y + speedBox.h <= picTop) << "the speed beside or above";
    EXPECT_LE(speedBox.x, 8) << "at the window's left";
    EXPECT_GE(speedBox.h, 4) << "readable";
    EXPECT_GE(noticeBox.y, picBottom);
    EXPECT_GE(noticeBox.h, 4) << "readable";
}

INSTANTIATE_TEST_SUITE_P(HostWindow, OverlaysInTheFrame,
                         ::testing::Combine(::testing::Values(FrameCase{"ThePicturesShape", 200, 960, 600},
                                                              FrameCase{"TwiceItsSize", 200, 640, 400},
                                                              FrameCase{"AWideWindow", 200, 1200, 600},
                                                              FrameCase{"ATallWindow", 200, 960, 800},
                                                              FrameCase{"Mode1", 240, 960, 720}),
                                            ::testing::Values(Path::Direct, Path::Renderer)),
                         [](const auto& info) {
                             return std::string(std::get<FrameCase>(info.param).name) + "_" +
                                    pathName(std::get<Path>(info.param));
                         });

TEST_P(WindowPath, TheCapsLockLampShowsInTheBorderAndTheTitle) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    presentPlain(320, 200, kBlackRgb);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), "svi");
    EXPECT_EQ(shoot().boxOf(kBlackRgb).w, 960);
    setKeyboardLamps(true);
    presentPlain(320, 200, kBlackRgb);
    Shot s = shoot();
    // Something lit in the right border (the picture's columns 304-319)
    // near the bottom, and nowhere else.
    int litOutside = 0, litInside = 0;
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            Rgb c = s.at(x, y);
            bool lit = c.r > 200 && c.g < 100 && c.b < 100;
            bool inCorner = x >= 304 * 3 && y >= 180 * 3;
            (inCorner ? litInside : litOutside) += lit;
        }
    EXPECT_GT(litInside, 0);
    EXPECT_EQ(litOutside, 0);
    EXPECT_NE(std::string(SDL_GetWindowTitle(hostWindow())).find("CAPS"), std::string::npos);
    setKeyboardLamps(false);
    presentPlain(320, 200, kBlackRgb);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), "svi");
    // The name the caller gives comes first, the lamp after it.
    hostSetTitle("svi - SVI-318");
    setKeyboardLamps(true);
    presentPlain(320, 200, kBlackRgb);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(hostWindow())), "svi - SVI-318  [CAPS]");
    setKeyboardLamps(false);
    hostSetTitle("svi");
}

TEST_F(HostWindow, AltEnterSwitchesToTheFullDesktopAndBack) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    pushKey(SDL_SCANCODE_RETURN, KMOD_LALT);
    hostPumpEvents();
    EXPECT_TRUE(SDL_GetWindowFlags(hostWindow()) & SDL_WINDOW_FULLSCREEN);
    pushKey(SDL_SCANCODE_RETURN, KMOD_RALT);
    hostPumpEvents();
    EXPECT_FALSE(SDL_GetWindowFlags(hostWindow()) & SDL_WINDOW_FULLSCREEN);
}

// The text layer ---------------------------------------------------------

TEST_P(WindowPath, TheTextConsoleTakesTheWindowAndGivesItBack) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    presentPlain(320, 200, {0, 255, 0});
    hostCloseDisplay();
    EXPECT_EQ(&console(), &windowConsole());
    console().setColors(kLightGrey, kBlack);
    console().clear();
    console().flush();
    presentPlain(320, 200, {255, 0, 0});   // frames while the menu is open are kept
    EXPECT_EQ(shoot().boxOf({255, 0, 0}).w, 0);
    EXPECT_EQ(shoot().boxOf({0, 255, 0}).w, 0);
    ASSERT_TRUE(hostOpenDisplay(320, 200));
    EXPECT_EQ(shoot().boxOf({255, 0, 0}).w, 960);
    hostCloseWindow();
    EXPECT_EQ(&console(), &terminalConsole());
    EXPECT_EQ(hostWindow(), nullptr);
}

TEST_F(HostWindow, AConsoleChosenByTheCallerStaysInUse) {
    ScriptedConsole script;
    setConsole(&script);
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostCloseDisplay();
    EXPECT_EQ(&console(), &script);
    hostCloseWindow();
    EXPECT_EQ(&console(), &script);
    setConsole(nullptr);
}

TEST_P(WindowPath, CellsAreDrawnInTheirColoursOnAnEightyByTwentyFiveGrid) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostCloseDisplay();
    Console& c = console();
    c.setColors(kLightGrey, kBlack);
    c.clear();
    c.setColors(kYellow, kBlue);
    c.write("W");                        // cell 1, 1
    c.gotoxy(80, 25);
    c.setColors(kWhite, kRed);
    c.write("#");                        // cell 80, 25
    Shot s = shoot();
    SDL_Rect first = s.boxOf({0x00, 0x00, 0xAA});    // blue
    SDL_Rect glyph = s.boxOf({0xFF, 0xFF, 0x55});    // yellow
    SDL_Rect last = s.boxOf({0xAA, 0x00, 0x00});     // red
    // Cells of one size, as large as the window's share allows within a
    // few pixels, the grid centred.
    const int cw = first.w, ch = first.h;
    EXPECT_EQ(last.w, cw);
    EXPECT_EQ(last.h, ch);
    EXPECT_GE(cw, s.w / 80 - 2);
    EXPECT_LE(cw, s.w / 80);
    EXPECT_GE(ch, s.h / 25 - 3);
    EXPECT_LE(ch, s.h / 25);
    EXPECT_EQ(first.x, (s.w - 80 * cw) / 2);
    EXPECT_EQ(first.y, (s.h - 25 * ch) / 2);
    EXPECT_EQ(last.x, first.x + 79 * cw);
    EXPECT_EQ(last.y, first.y + 24 * ch);
    // The glyph inside its cell, in the text colour.
    ASSERT_GT(glyph.w, 0);
    EXPECT_GE(glyph.x, first.x);
    EXPECT_LE(glyph.x + glyph.w, first.x + cw);
    EXPECT_GT(glyph.w, cw / 2);
}

TEST_F(HostWindow, TheWindowConsoleReadsALineFromKeyEvents) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostCloseDisplay();
    Console& c = console();
    c.clear();
    c.write("--> ");
    pushText("d1");
    pushKey(SDL_SCANCODE_BACKSPACE);
    pushText("ff");
    pushKey(SDL_SCANCODE_A);            // a key-down without text types nothing
    pushKey(SDL_SCANCODE_KP_ENTER);
    char line[80];
    ASSERT_TRUE(c.readLine(line, sizeof line));
    EXPECT_EQ(std::string(line), "dff");
    EXPECT_EQ(windowConsole().rowText(1), "--> dff");
    EXPECT_EQ(windowConsole().cursorRow(), 2);
}

TEST_F(HostWindow, TheWindowConsoleGivesKeysWithoutEcho) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostCloseDisplay();
    Console& c = console();
    c.clear();
    pushText("y");
    pushKey(SDL_SCANCODE_ESCAPE);
    pushKey(SDL_SCANCODE_RETURN);
    pushKey(SDL_SCANCODE_BACKSPACE);
    pushKey(SDL_SCANCODE_F1);
    pushKey(SDL_SCANCODE_UP);
    pushText("\xC3\xA9");               // é, byte 0x82 of code page 437
    pushKey(SDL_SCANCODE_LSHIFT);       // a modifier alone is no key
    pushText("\xE2\x82\xAC");           // the euro sign is not in the code page
    pushText("!");
    EXPECT_EQ(c.getKey(), 'y');
    EXPECT_EQ(c.getKey(), kKeyEsc);
    EXPECT_EQ(c.getKey(), kKeyEnter);
    EXPECT_EQ(c.getKey(), kKeyBackspace);
    EXPECT_EQ(c.getKey(), kKeyScanBase + 0x3B);
    EXPECT_EQ(c.getKey(), kKeyScanBase + 0x148);
    EXPECT_EQ(c.getKey(), 0x82);
    EXPECT_EQ(c.getKey(), '!');
    EXPECT_EQ(windowConsole().rowText(1), "");
}

TEST_F(HostWindow, ClosingTheWindowEndsTheConsoleInput) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostCloseDisplay();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pushSdlEvent(quit);
    EXPECT_EQ(console().getKey(), kKeyEsc);
    char line[16];
    EXPECT_FALSE(console().readLine(line, sizeof line));
    EXPECT_TRUE(hostQuitRequested());
}

TEST_F(HostWindow, KeysTypedAheadAreDiscarded) {
    ASSERT_TRUE(hostOpenDisplay(320, 200)) << hostError();
    hostCloseDisplay();
    pushText("abc");
    console().discardKeys();
    pushText("z");
    EXPECT_EQ(console().getKey(), 'z');
}

}  // namespace
