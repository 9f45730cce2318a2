// Notices: one short line for the user after an action ("Cannot save
// image QUICK.IMG: the file is read-only").  The line goes to the terminal
// (standard error) at once, and the window shows it over the emulator's
// picture for about two seconds, counted from the first picture it is
// drawn on, so a notice given while the menu is open is seen when the
// machine resumes.  It is drawn by the window only: screenshots and -snap
// never show it.  A newer notice replaces the one shown.
//
// Use: notice("Cannot save image %s: %s", imgName, fileError());
#pragma once

#include <cstdint>

constexpr int kNoticeMs = 2000;   // how long a notice stays over the picture
constexpr int kNoticeSize = 160;  // characters of a notice kept for the picture, with the NUL

void notice(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same for the window only: a figure that changes while a key is held
// (the fast-forward speed), which would fill the terminal with lines.
void windowNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The notice to draw over a picture drawn at nowMs (a steady clock in
// milliseconds), or nullptr once its time is up; the first call after a
// new notice starts its time.
const char* noticeToShow(uint64_t nowMs);

// The last notice given, whether or not still shown; "" if none.  For
// tests, and for callers that show it once more in their own place.
const char* lastNotice();
void clearNotice();
// How many notices have been given so far: a host that hands each notice
// on (a libretro frontend's messages) sees a new one by the count.
unsigned noticesGiven();
