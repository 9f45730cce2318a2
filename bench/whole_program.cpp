// Whole-program benchmark: build/svi run as a child process, headless
// (SDL's dummy video and audio drivers), the start key through a pipe,
// quitting after a fixed number of frames.
//
// With no arguments it prints the table:
// - unthrottled (-speed 0 -sound 0), 50000 frames: the demo (roms/demo.asm)
//   and the busy program (roms/busy.asm), with each processor mode (-cpu 0,
//   -cpu 1), in emulated frames per host second and times real time (the
//   real machine's 50 frames per second);
// - at normal speed (-speed 1, -cpu 0), 500 frames, ten seconds each: the
//   demo and the busy program without sound, and the busy program with
//   sound on the dummy audio driver, in milliseconds of CPU time (user +
//   system, getrusage(RUSAGE_CHILDREN)) per emulated second and in percent
//   of one core.  The CPU time and the wall time of a one-frame run of the
//   same (start-up and shut-down) are taken off first.
//
// With arguments it measures one program with each processor mode:
//
//   build/bench/whole_program FRAMES [ROM] [disk|boot] [svi options...]
//
// An empty or missing ROM is the demo.  With "disk" a blank disk is
// inserted in drive 1 (the disk card fitted); with "boot" the ROM is the
// disk boot ROM and the disk the project's check disk, whose program drives
// the controller over and over.  Options after those go to svi as they are,
// after the benchmark's own, so they win: "-col80 1 -view 80" measures it
// with the 80-column card's screen shown; "-speed 1" (or 2, 4) makes the
// rows throttled ones, reported in CPU time as the table's normal-speed rows.
#include <strings.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kUnthrottledFrames = 50000;  // the table's unthrottled rows: start-up a small part
constexpr int kThrottledFrames = 500;      // the table's normal-speed rows: 10 s each
constexpr double kRealFramesPerSecond = 50.0;

// One run of svi.
struct Run {
    std::string rom;
    int frames = 0;
    std::string cpu = "0";
    std::string speed = "0";
    std::string sound = "0";
    std::string disk;                  // an image for drive 1, or none
    std::vector<std::string> options;  // passed after the benchmark's own
};

// What a run took: wall seconds and the child's CPU seconds (user +
// system); wall < 0 when svi did not run to the end.
struct Took {
    double wall = -1;
    double cpu = 0;
};

double cpuSecondsOfChildren() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
           static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

Took runSvi(const Run& run) {
    const std::string frames = std::to_string(run.frames);
    std::fflush(stdout);  // the child must not print the parent's buffered rows again
    const double cpuBefore = cpuSecondsOfChildren();
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Not the options of whoever runs the benchmark (~/.config/svi/svi.cfg).
        setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
        // The start key comes through a pipe (end of input would mean ESC).
        int fds[2];
        if (pipe(fds) != 0) _exit(126);
        if (write(fds[1], "x", 1) != 1) _exit(126);
        close(fds[1]);
        dup2(fds[0], STDIN_FILENO);
        FILE* out = std::freopen("/dev/null", "w", stdout);
        (void)out;
        std::vector<const char*> args = {SVI_BINARY, "-rom",          run.rom.c_str(), "-speed",
                                         run.speed.c_str(), "-sound", run.sound.c_str(), "-frames",
                                         frames.c_str(),    "-cpu",   run.cpu.c_str()};
        if (!run.disk.empty()) args.insert(args.end(), {"-disk1", run.disk.c_str()});
        for (const std::string& o : run.options) args.push_back(o.c_str());
        args.push_back(nullptr);
        execv(SVI_BINARY, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Took took;
    took.cpu = cpuSecondsOfChildren() - cpuBefore;
    took.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "svi -rom %s -cpu %s -speed %s did not run to the end (status %d)\n", run.rom.c_str(),
                     run.cpu.c_str(), run.speed.c_str(), status);
        took.wall = -1;
    }
    return took;
}

// The value a run ends up with for an option that the benchmark sets
// itself (-speed, -sound): svi takes the last one given, and matches
// option names whatever their case.
std::string finalValue(const Run& run, const char* option, const std::string& own) {
    std::string value = own;
    for (size_t i = 0; i + 1 < run.options.size(); ++i)
        if (strcasecmp(run.options[i].c_str(), option) == 0) value = run.options[i + 1];
    return value;
}

bool isOwnOption(const std::string& o) {
    return strcasecmp(o.c_str(), "-speed") == 0 || strcasecmp(o.c_str(), "-sound") == 0;
}

// What a row names: the program, the processor mode, the speed and sound,
// the disk and the other options.
std::string rowName(const std::string& program, const Run& run) {
    std::string name = program + (run.disk.empty() ? "" : " with a disk") + ", -cpu " + run.cpu + " -speed " +
                       finalValue(run, "-speed", run.speed) + " -sound " + finalValue(run, "-sound", run.sound);
    for (size_t i = 0; i < run.options.size(); ++i) {
        if (isOwnOption(run.options[i]) && i + 1 < run.options.size()) {
            ++i;
            continue;
        }
        name += " " + run.options[i];
    }
    return name;
}

// An unthrottled row: emulated frames per host second.
bool rateRow(const std::string& program, const Run& run) {
    Took took = runSvi(run);
    if (took.wall < 0) return false;
    const double perSecond = run.frames / took.wall;
    std::printf("whole program %s: %d frames in %.3f s = %.0f frames/s = %.1f x real time (50 frames/s)\n",
                rowName(program, run).c_str(), run.frames, took.wall, perSecond, perSecond / kRealFramesPerSecond);
    return true;
}

// A throttled row: CPU time per emulated second, without what a one-frame
// run of the same takes (start-up and shut-down).
bool loadRow(const std::string& program, const Run& run) {
    Run once = run;
    once.frames = 1;
    Took base = runSvi(once);
    Took took = runSvi(run);
    if (base.wall < 0 || took.wall < 0) return false;
    const double emulated = (run.frames - 1) / kRealFramesPerSecond;
    const double cpu = took.cpu - base.cpu, wall = took.wall - base.wall;
    std::printf("whole program %s: %d frames in %.3f s using %.3f s of CPU (user+system; a one-frame run's %.3f s "
                "taken off) = %.1f ms of CPU per emulated second = %.2f %% of one core\n",
                rowName(program, run).c_str(), run.frames, took.wall, took.cpu, base.cpu, 1000 * cpu / emulated,
                wall > 0 ? 100 * cpu / wall : 0.0);
    return true;
}

bool row(const std::string& program, const Run& run) {
    return finalValue(run, "-speed", run.speed) == "0" ? rateRow(program, run) : loadRow(program, run);
}

std::string romFile(const char* name) { return std::string(SVI_ROM_DIR) + "/" + name + ".rom"; }

// The table of the demo and the busy program.
int table() {
    const std::vector<std::pair<const char*, std::string>> programs = {{"demo", romFile("demo")},
                                                                       {"busy", romFile("busy")}};
    for (const char* cpu : {"0", "1"})
        for (const auto& [name, rom] : programs) {
            Run run;
            run.rom = rom;
            run.frames = kUnthrottledFrames;
            run.cpu = cpu;
            if (!row(name, run)) return 1;
        }
    for (const auto& [name, rom, sound] : {std::tuple{"demo", romFile("demo"), "0"},
                                           std::tuple{"busy", romFile("busy"), "0"},
                                           std::tuple{"busy", romFile("busy"), "1"}}) {
        Run run;
        run.rom = rom;
        run.frames = kThrottledFrames;
        run.speed = "1";
        run.sound = sound;
        if (!row(name, run)) return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return table();
    Run run;
    run.frames = std::atoi(argv[1]);
    run.rom = argc > 2 && argv[2][0] ? argv[2] : romFile("demo");
    if (access(run.rom.c_str(), R_OK) != 0) run.rom = romFile("spine");
    const std::string mode = argc > 3 ? argv[3] : "";
    const int firstOption = mode == "disk" || mode == "boot" ? 4 : 3;
    if (argc > firstOption) run.options.assign(argv + firstOption, argv + argc);
    char folder[] = "/tmp/svi-bench-XXXXXX";
    if (mode == "disk" || mode == "boot") {
        if (!mkdtemp(folder)) return 1;
        run.disk = std::string(folder) + "/BENCH.DSK";
        std::string bytes(172032, '\xE5');
        if (mode == "boot") {
            run.rom = romFile("disk_boot");
            FILE* t = std::fopen((std::string(SVI_ROM_DIR) + "/disk_check.trk0").c_str(), "rb");
            if (!t || std::fread(bytes.data(), 1, 2304, t) != 2304) return 1;
            std::fclose(t);
        }
        FILE* f = std::fopen(run.disk.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) return 1;
        std::fclose(f);
    }
    int result = 0;
    for (const char* cpu : {"0", "1"}) {
        run.cpu = cpu;
        if (!row(run.rom, run)) {
            result = 1;
            break;
        }
    }
    if (!run.disk.empty()) {
        std::remove(run.disk.c_str());
        rmdir(folder);
    }
    return result;
}
