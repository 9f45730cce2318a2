// The libretro core against the program: frames per host second of
// retro_run (build/svi_libretro.so loaded by the tests' frontend, as a
// player's frontend loads it) beside the whole program's unthrottled run
// (build/svi -speed 0 -sound 0, as build/bench/whole_program measures it),
// on the same ROMs; then the time of retro_serialize and retro_unserialize,
// which a frontend's run-ahead calls every frame.
//
//   build/bench/libretro_run [FRAMES]      (default 20000 frames a row)
//
// The core's rows: with the picture and the sound of every frame handed
// to the frontend (what a player sees and hears), and with neither (the
// frames run-ahead runs unseen, GET_AUDIO_VIDEO_ENABLE 0).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <filesystem>

#include "libretro/frontend.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRealFramesPerSecond = 50.0;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Wall seconds of build/svi running the ROM for frames frames.
double nativeSeconds(const std::string& rom, int frames) {
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME=/nonexistent " +
                                std::string(SVI_BINARY) + " -go -rom " + rom + " -speed 0 -sound 0 -frames " +
                                std::to_string(frames) + " >/dev/null 2>&1";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return -1;
    return secondsSince(start);
}

// Frames per second of the program, its start-up (a one-frame run) taken off.
double nativeRate(const std::string& rom, int frames) {
    const double once = nativeSeconds(rom, 1), all = nativeSeconds(rom, frames);
    return once < 0 || all < 0 ? -1 : (frames - 1) / (all - once);
}

void row(const char* what, double fps) {
    if (fps < 0) std::printf("  %-52s did not run\n", what);
    else std::printf("  %-52s %9.0f frames/s  %6.0f x real time\n", what, fps, fps / kRealFramesPerSecond);
}

// A fresh folder under the temporary folder, removed when done.
struct Folder {
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "svi-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~Folder() {
        if (!path.empty()) std::filesystem::remove_all(path);
    }
    std::string path;
};

bool copyFile(const std::string& from, const std::string& to) {
    std::error_code e;
    return std::filesystem::copy_file(from, to, e);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (frames < 2) {
        std::fprintf(stderr, "usage: libretro_run [FRAMES >= 2]\n");
        return 2;
    }
    for (const char* name : {"demo", "busy"}) {
        const std::string rom = std::string(SVI_ROM_DIR) + "/" + name + ".rom";
        Folder system, saves;
        if (!copyFile(rom, system.path + "/SVI.ROM")) {
            std::fprintf(stderr, "%s cannot be read\n", rom.c_str());
            return 1;
        }
        retro::Frontend fe;
        fe.setSystemDirectory(system.path);
        fe.setSaveDirectory(saves.path);
        std::string why;
        if (!fe.load(SVI_CORE, why) || !fe.loadGame("")) {
            std::fprintf(stderr, "%s\n", why.empty() ? "the core did not start" : why.c_str());
            return 1;
        }
        std::printf("%s (roms/%s.asm), -cpu 0:\n", name, name);
        fe.run(100);
        for (int outputs : {3, 0}) {
            fe.setAudioVideoEnable(outputs);
            const auto start = Clock::now();
            for (int i = 0; i < frames; ++i) {
                fe.run(1);
                if (i % 1000 == 0) fe.clearAudio();
            }
            row(outputs ? "retro_run, picture and sound handed on" : "retro_run, neither (frames run ahead)",
                frames / secondsSince(start));
        }
        row("build/svi -speed 0 -sound 0", nativeRate(rom, frames));

        const size_t size = fe.core().serialize_size();
        std::vector<uint8_t> state(size);
        constexpr int kStates = 2000;
        auto start = Clock::now();
        for (int i = 0; i < kStates; ++i) fe.core().serialize(state.data(), size);
        const double save = secondsSince(start) / kStates;
        start = Clock::now();
        for (int i = 0; i < kStates; ++i) fe.core().unserialize(state.data(), size);
        const double load = secondsSince(start) / kStates;
        std::printf("  retro_serialize %.1f us, retro_unserialize %.1f us, %zu bytes a state\n\n", save * 1e6,
                    load * 1e6, size);
    }
    return 0;
}
