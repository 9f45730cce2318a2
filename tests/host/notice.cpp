// Notices: the line on the terminal and its two seconds over the picture,
// counted from the first picture it is drawn on.
#include <gtest/gtest.h>

#include <string>

#include "host/notice.h"

namespace {

TEST(Notice, GoesToTheTerminalAndShowsForTwoSecondsFromItsFirstPicture) {
    testing::internal::CaptureStderr();
    notice("Cannot save image %s: %s", "QUICK.IMG", "the file is read-only");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot save image QUICK.IMG: the file is read-only\n");
    const std::string text = "Cannot save image QUICK.IMG: the file is read-only";
    EXPECT_EQ(lastNotice(), text);
    // Given while no picture is drawn (the menu is open): its time starts
    // with the first picture, at 5000 ms.
    ASSERT_NE(noticeToShow(5000), nullptr);
    EXPECT_EQ(noticeToShow(5000), text);
    EXPECT_NE(noticeToShow(5000 + kNoticeMs - 1), nullptr);
    EXPECT_EQ(noticeToShow(5000 + kNoticeMs), nullptr);
    EXPECT_EQ(noticeToShow(5001), nullptr) << "gone for good";
    EXPECT_EQ(lastNotice(), text) << "still known";
}

TEST(Notice, ANewerOneReplacesTheOneShown) {
    testing::internal::CaptureStderr();
    notice("first");
    EXPECT_EQ(std::string(noticeToShow(100)), "first");
    notice("second");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(noticeToShow(1000)), "second");
    EXPECT_NE(noticeToShow(1000 + kNoticeMs - 1), nullptr) << "its own two seconds";
    clearNotice();
    EXPECT_EQ(noticeToShow(1001), nullptr);
    EXPECT_EQ(std::string(lastNotice()), "");
}

// A notice for the window only (a figure that changes while a key is
// held) shows as any other, and writes nothing to the terminal.
TEST(Notice, OneForTheWindowOnlyIsNotWrittenToTheTerminal) {
    testing::internal::CaptureStderr();
    windowNotice("Fast forward: %d %%", 1200);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(std::string(noticeToShow(300)), "Fast forward: 1200 %");
    EXPECT_EQ(noticeToShow(300 + kNoticeMs), nullptr);
    clearNotice();
}

// A long path is told whole on the terminal; the picture keeps its field.
TEST(Notice, LongTextIsCutToItsFieldOnlyOverThePicture) {
    testing::internal::CaptureStderr();
    notice("%s", std::string(500, 'x').c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(500, 'x') + "\n");
    EXPECT_EQ(std::string(lastNotice()).size(), static_cast<size_t>(kNoticeSize - 1));
    clearNotice();
}

}  // namespace
