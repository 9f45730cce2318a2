// A start that fails (a wrong option, a bad svi.cfg, a FAILED step) when
// svi was started from a desktop, without a terminal on standard input:
// the start-up report goes into a message box as well.  SDL's dummy video
// cannot show one, so this program has its own hostShowError in place of
// the host's (host/message_box.cpp, which holds nothing else): the text
// handed to it goes into box.txt, which the test reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "host/host.h"
#include "shell/config.h"
#include "shell/helpers.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "support/run_svi.h"
#include "support/user_folders.h"

bool hostShowError(const char* title, const char* text) {
    FILE* f = std::fopen("box.txt", "wb");
    if (!f) return false;
    std::fprintf(f, "%s\n%s", title, text);
    return std::fclose(f) == 0;
}

namespace {

enum class Input { Pipe, Terminal };

// Standard input from a pipe that has ended (a desktop's launcher gives
// none at all), or from a terminal (the slave side of a new pseudo-terminal).
void takeInputFrom(Input input) {
    int fd = -1;
    if (input == Input::Pipe) {
        int ends[2];
        if (pipe(ends) != 0) std::abort();
        close(ends[1]);
        fd = ends[0];
    } else {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
        fd = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) std::abort();
}

// parseArg on "svi" followed by args.
void parse(std::vector<std::string> args) {
    static std::vector<std::string> kept;
    kept = std::move(args);
    std::vector<char*> argv{const_cast<char*>("svi")};
    for (std::string& a : kept) argv.push_back(a.data());
    parseArg(static_cast<int>(argv.size()), argv.data());
}

class StartFailure : public testing::Test {
protected:
    void SetUp() override {
        resetSettings();
        snd = 0;
        noCfgs = 0;
    }

    // Runs the failing start in a child process with the given input; the
    // box's title and text, or "" when none was shown.
    std::string boxOf(Input input, const std::function<void()>& start) {
        EXPECT_EXIT(
            {
                takeInputFrom(input);
                start();
            },
            testing::ExitedWithCode(1), "");
        std::string box = readFile("box.txt");
        std::remove("box.txt");
        return box;
    }
    InTempDir here_;
};

struct FailureCase {
    const char* what;
    std::function<void()> start;
    std::function<std::string()> lastLines;   // what the box's text ends with
};

class FailedStart : public StartFailure, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedStart, ShowsTheReportInAMessageBoxWithoutATerminal) {
    const std::string box = boxOf(Input::Pipe, GetParam().start);
    const std::string title = "svi cannot start\n";
    ASSERT_EQ(box.substr(0, title.size()), title) << box;
    EXPECT_TRUE(box.ends_with(GetParam().lastLines())) << box;
}

TEST_P(FailedStart, ShowsNoMessageBoxWithATerminal) {
    EXPECT_EQ(boxOf(Input::Terminal, GetParam().start), "");
}

INSTANTIATE_TEST_SUITE_P(
    , FailedStart,
    testing::Values(
        FailureCase{"WrongOption", [] { parse({"-speed", "2", "-speeed"}); },
                    [] { return std::string("Wrong option: -speeed\n"); }},
        FailureCase{"WrongOptionOfAConfiguration",
                    [] {
                        char value[] = "-speed 2 -speeed";
                        addConfiguration("default", value);
                        parseArg(cfg[0].argc, cfg[0].argv);
                    },
                    [] { return std::string("svi.cfg, configuration default: Wrong option: -speeed\n"); }},
        FailureCase{"BadSviCfg",
                    [] {
                        writeFile("svi.cfg", "[Paths]\ncart = carts\nno equals\n[Path]");
                        readconfig();
                    },
                    [] {
                        return std::string("Reading configuration file... \nLine 3: Missing =\nLine 4: Unknown section: "
                                           "the sections are [Paths] and [Configurations]\n");
                    }},
        FailureCase{"RomNotFound", [] { init(); },
                    [] {
                        const std::string here = realFolder(".");
                        return "Loading ROM... FAILED\nSVI.ROM: not found in " + here + " nor " +
                               kTestDataFolderLine +
                               "\nThe BASIC ROM is your own file: give it with -rom FILE, or put it in " + here +
                               " or " + kTestXdgDataHome + "/svi/ as SVI.ROM.\n";
                    }}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
