// A FIFO that nobody writes to, for a test that hands it to code that must
// refuse it at once instead of waiting for a writer.  Code that waits on it
// anyway gets a writer that comes and goes at once (and then reads an empty
// file), so such code fails its test rather than hanging it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

class FifoWithoutWriter {
public:
    explicit FifoWithoutWriter(std::string path) : path_(std::move(path)) {
        EXPECT_EQ(mkfifo(path_.c_str(), 0644), 0) << path_ << ": " << std::strerror(errno);
        // Opening for writing without waiting succeeds only while a reader
        // has it open (or waits in its open).
        passing_ = std::thread([this] {
            while (!done_) {
                int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    ~FifoWithoutWriter() {
        done_ = true;
        passing_.join();
    }
    FifoWithoutWriter(const FifoWithoutWriter&) = delete;
    FifoWithoutWriter& operator=(const FifoWithoutWriter&) = delete;

private:
    std::string path_;
    std::atomic<bool> done_{false};
    std::thread passing_;
};
