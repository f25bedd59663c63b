// Error reports: the text for every code, the silent codes, the box's form.
#include "platform/forms/message_box.h"
#include "saver/core/report_error.h"
#include "tests/support/recorded_boxes.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using platform::errors::Code;
using namespace platform::forms;

namespace {

struct Case {
    int code;
    const char* text;  // nullptr: no box at all
};

const Case kCases[] = {
    {52, "One of the Morlo setup files cannot be found.  You will need to setup Morlo to restore the missing file(s)."},
    {53, "A required file has been moved, or no longer exists.  Please run Morlo setup to restore the missing file(s)."},
    {55, "One of Morlo's required files has been corrupted.  Morlo will create a new file which will be saved when you exit setup."},
    {62, "One of Morlo's required files has been corrupted.  Morlo will create a new file which will be saved when you exit setup."},
    {68, "Could not access the selected drive."},
    {7, "Out of memory."},
    {76, "Selected path cannot be found."},
    {321, "The selected file has been moved, is corrupted, or no longer exists.  Please check your selected images in the screensaver setup.\r\r                   NOW  BLANKING  SCREEN"},
    {380, nullptr},
    {9, nullptr},
    {11, nullptr},
    {481, nullptr},
    {5, "Error ( 5)."},
    {3718, "Error ( 3718)."},
};

TEST(ReportError, ShowsTheTextOfEachCodeOrNothing) {
    for (const auto& c : kCases) {
        const tests::support::RecordedBoxes shown;
        morlo::core::ReportError(static_cast<Code>(c.code));
        SCOPED_TRACE(c.code);
        if (!c.text) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(shown[0].title, QStringLiteral("SCRNSAVE:MORLO 2.11"));
        EXPECT_EQ(shown[0].buttons, Buttons::Ok);
        EXPECT_EQ(shown[0].icon, Icon::Exclamation);
    }
}

TEST(ReportError, BlankingMessageHasThreeLines) {
    const auto text = morlo::core::ErrorMessage(Code::InvalidFileFormat);
    ASSERT_TRUE(text.has_value());
    const auto lines = text->split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QStringLiteral("                   NOW  BLANKING  SCREEN"));
}

}  // namespace
