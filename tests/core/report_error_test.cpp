// Error reports: the text for every code, the silent codes, the box's form.
#include "platform/forms/message_box.h"
#include "saver/core/report_error.h"
#include "tests/support/recorded_boxes.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

using platform::errors::Code;
using namespace platform::forms;

namespace {

// Pairs a code with the exact text of its box.
struct Case {
    // A plain number, cast to Code at the call.
    int code;
    const char* text;  // nullptr: no box at all
};

// Codes fall into three groups: those with a text of their own (55 and 62 share one), those that
// show nothing, and the rest, which get the general form with a blank before the number, as in
// "Error ( 5).". The texts are compared character for character, double blanks and carriage
// returns included.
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
        // Made anew in each round and before the report, so it starts empty and the count of one
        // below belongs to this code alone.
        const tests::support::RecordedBoxes shown;
        morlo::core::ReportError(static_cast<Code>(c.code));
        SCOPED_TRACE(c.code);
        // Leaves the round here, because a silent code has no first box to look at.
        if (!c.text) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        // ASSERT and not EXPECT: without a box, the `shown[0]` below would read past the end.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(shown[0].title, QStringLiteral("SCRNSAVE:MORLO 2.11"));
        EXPECT_EQ(shown[0].buttons, Buttons::Ok);
        EXPECT_EQ(shown[0].icon, Icon::Exclamation);
    }
}

TEST(ReportError, BlankingMessageHasThreeLines) {
    // Asks for the text directly, without a box. The result is optional, so it has to be checked
    // before it is used.
    const auto text = morlo::core::errorMessage(Code::InvalidFileFormat);
    ASSERT_TRUE(text.has_value());
    // The text has two carriage returns in a row, which split it into the sentence, an empty line
    // and the blanking line. The leading blanks of the last line belong to the text.
    const auto lines = text->split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QStringLiteral("                   NOW  BLANKING  SCREEN"));
}

// Each failure the program reports with a file: the program's text first, exactly,
// then the file and what happened to it in words.
TEST(ReportError, ASecondLineNamesTheFileAndTheReason) {
    // Taken from the running account, so the expected "~" holds whoever runs the tests.
    const QString home = QDir::homePath();
    // `path` and `outcome` are what the caller passes; `first` and `second` are the two lines
    // expected in the box.
    struct Where {
        int code;
        QString path;
        QString outcome;
        const char* first;
        QString second;
    };
    // The second line reads "outcome: path: reason.", and with an empty outcome it begins at the
    // path. Paths under the home directory are shortened to "~", others stay whole. The reason
    // follows from the code: 53 gives "No such file" and 76 "No such folder". Codes without a text
    // of their own, such as 70, 61 and 48, keep the general form as their first line.
    const Where cases[] = {
        {70, home + "/.config/morlo/morlo.ini", "Nothing was saved", "Error ( 70).",
         "Nothing was saved: ~/.config/morlo/morlo.ini: Permission denied."},
        {61, "/media/stick/morlo/MORLOLST.DAT", "Not saved", "Error ( 61).",
         "Not saved: /media/stick/morlo/MORLOLST.DAT: No space left on device."},
        {68, "/media/cdrom/morlo.ini", "Not saved", "Could not access the selected drive.",
         "Not saved: /media/cdrom/morlo.ini: The drive cannot be reached, or is read-only."},
        {62, home + "/.config/morlo/MORLOTRN.DAT", {},
         "One of Morlo's required files has been corrupted.  Morlo will create a new file which will be saved when you exit setup.",
         "~/.config/morlo/MORLOTRN.DAT: The file ends in the middle of a record."},
        {53, home + "/Pictures/gone.bmp", {},
         "A required file has been moved, or no longer exists.  Please run Morlo setup to restore the missing file(s).",
         "~/Pictures/gone.bmp: No such file."},
        {76, "/pics/trip/a.bmp", {}, "Selected path cannot be found.", "/pics/trip/a.bmp: No such folder."},
        {7, "/pics/huge.png", {}, "Out of memory.", "/pics/huge.png: Not enough memory to hold it."},
        {52, home + "/.config/morlo/MORLOSND.DAT", {},
         "One of the Morlo setup files cannot be found.  You will need to setup Morlo to restore the missing file(s).",
         "~/.config/morlo/MORLOSND.DAT: Not a name the file system takes."},
        {321, "/pics/cut.bmp", {},
         "The selected file has been moved, is corrupted, or no longer exists.  Please check your selected images in the screensaver setup.\r\r                   NOW  BLANKING  SCREEN",
         "/pics/cut.bmp: The picture is damaged or cut off."},
        {48, "/usr/lib/x86_64-linux-gnu/morlo/libvantor.so", {}, "Error ( 48).",
         "/usr/lib/x86_64-linux-gnu/morlo/libvantor.so: The transition engine libvantor.so cannot be loaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A fresh recorder for each case, so one box means one box for this report.
        const tests::support::RecordedBoxes shown;
        morlo::core::ReportError(static_cast<Code>(c.code), {c.path, c.outcome});
        ASSERT_EQ(shown.size(), 1u);
        // The line feed separates only the program's text from the added line. The carriage
        // returns inside the text of 321 do not split here, so that case also gives exactly two
        // parts, with the whole blanking message in the first.
        const QStringList lines = shown[0].text.split(QLatin1Char('\n'));
        // Must hold before `lines[1]` is read.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], QString::fromUtf8(c.first));
        EXPECT_EQ(lines[1], c.second);
        EXPECT_EQ(shown[0].icon, Icon::Exclamation);
    }
    // The silent codes stay silent, whatever the caller knows.
    const tests::support::RecordedBoxes shown;
    // A path is passed along with each code and must not bring up a box by itself. The recorder
    // above was made after the loop, so it sees these two reports only.
    morlo::core::ReportError(Code::InvalidPicture, {"/pics/a.txt", {}});
    morlo::core::ReportError(Code::InvalidPropertyValue, {"/pics/a.bmp", {}});
    EXPECT_TRUE(shown.empty());
}

}  // namespace
