#include "host/notice.h"

#include <cstdarg>
#include <cstdio>

namespace {

char text[kNoticeSize];  // the last notice; "" none
bool shown;              // drawn at least once: its time runs from shownAt
bool expired;            // its time is up
uint64_t shownAt;        // when it was first drawn, in ms
unsigned given;          // notices so far

}  // namespace

// The terminal gets the whole line, however long its file names; the
// picture keeps kNoticeSize - 1 characters of it.
void notice(const char* format, ...) {
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    std::vsnprintf(text, sizeof text, format, args);
    std::vfprintf(stderr, format, again);
    va_end(again);
    va_end(args);
    shown = expired = false;
    ++given;
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void windowNotice(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    shown = expired = false;
    ++given;
}

const char* noticeToShow(uint64_t nowMs) {
    if (!text[0] || expired) return nullptr;
    if (!shown) {
        shown = true;
        shownAt = nowMs;
    }
    if (nowMs > shownAt && nowMs - shownAt >= static_cast<uint64_t>(kNoticeMs)) {
        expired = true;
        return nullptr;
    }
    return text;
}

const char* lastNotice() { return text; }

void clearNotice() {
    text[0] = 0;
    shown = expired = false;
}

unsigned noticesGiven() { return given; }
