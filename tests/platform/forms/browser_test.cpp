// The file browser's lists: drives, directories, files, and the list box events they
// share, driven by keys and the mouse.
#include "platform/forms/dir_list.h"
#include "platform/forms/drive_list.h"
#include "platform/forms/file_list_box.h"
#include "platform/forms/list_box.h"
#include "tests/support/as_ordinary_user.h"

#include <QDir>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QToolTip>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace platform::forms {
namespace {

using platform::errors::Code;

// Reads the rows through the list's own ListCount and List, so a comparison checks order and
// number as well as the names.
QStringList rowsOf(const ListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i) out << list.List(i);
    return out;
}

// Each test gets a fresh directory with three subdirectories and four empty files. The upper-case
// ending of b.BMP makes the pattern tests depend on matching without regard to case.
class Browser : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // mkpath also makes the parents, so "gamma/deep" adds a single row, gamma, at the top
        // level.
        for (const char* sub : {"beta", "Alpha", "gamma/deep"}) ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
        for (const char* name : {"b.BMP", "a.bmp", "c.wmf", "d.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // Keys go to the widget with the focus in the active window, so the window must be active
    // before the focus is set. The fixed size of 200 by 300 also matters to the tooltip test,
    // which needs a row wider than the list.
    void showAndFocus(QWidget& w) {
        w.resize(200, 300);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.setFocus();
    }
    QTemporaryDir dir;
};

TEST_F(Browser, DirectoryListShowsTheWayDownThenTheSubdirectories) {
    DirList d;
    // The two blanks are no part of the folder's name; path() must come back without them.
    ASSERT_EQ(d.setPath(dir.path() + QStringLiteral("  ")), Code::None);
    EXPECT_EQ(d.path(), dir.path());
    const QStringList rows = rowsOf(d);
    // For a path such as /tmp/abc the count is 2. The way down takes depth + 1 = 3 rows (/, tmp,
    // abc), and the three subdirectories follow from row 3, six rows in all.
    const int depth = static_cast<int>(dir.path().count(QLatin1Char('/')));
    ASSERT_EQ(rows.size(), depth + 1 + 3);
    EXPECT_EQ(rows.first(), QStringLiteral("/"));
    EXPECT_EQ(rows.mid(depth + 1), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"),
                                                 QStringLiteral("gamma")}));
    // The highlight starts on the opened folder itself, the last row of the way down, so one Down
    // key reaches the first subdirectory.
    EXPECT_EQ(d.highlighted(), dir.path());
}

TEST_F(Browser, DirectoryListOpensTheHighlightedRowByKeysAndDoubleClick) {
    DirList d;
    ASSERT_EQ(d.setPath(dir.path()), Code::None);
    showAndFocus(d);
    QSignalSpy changes(&d, &DirList::Change);
    const auto rowOf = [&](const QString& name) { return d.row(d.findItems(name, Qt::MatchExactly).value(0)); };

    // Moving the highlight changes highlighted() alone; path() follows only when the row is
    // opened.
    QTest::keyClick(&d, Qt::Key_Down);
    EXPECT_EQ(d.highlighted(), dir.filePath(QStringLiteral("Alpha")));
    EXPECT_EQ(d.path(), dir.path());
    QTest::keyClick(&d, Qt::Key_Return);
    EXPECT_EQ(d.path(), dir.filePath(QStringLiteral("Alpha")));

    // Alpha has no subdirectories, so its own row is the last one and the row above it is its
    // parent. Up and Space therefore lead back to where the test began.
    QTest::keyClick(&d, Qt::Key_Up);
    QTest::keyClick(&d, Qt::Key_Space);
    EXPECT_EQ(d.path(), dir.path());

    // The rectangle is asked for after the return to the parent, since the rows were different
    // while Alpha was open.
    const QRect gamma = d.visualItemRect(d.item(rowOf(QStringLiteral("gamma"))));
    QTest::mouseClick(d.viewport(), Qt::LeftButton, {}, gamma.center());
    EXPECT_EQ(d.path(), dir.path());
    QTest::mouseDClick(d.viewport(), Qt::LeftButton, {}, gamma.center());
    EXPECT_EQ(d.path(), dir.filePath(QStringLiteral("gamma")));
    // Three openings: Alpha by Enter, the parent by Space, gamma by double click. The first
    // setPath came before the spy, and neither the arrow keys nor the single click may add to the
    // count.
    EXPECT_EQ(changes.count(), 3);
}

// A folder whose name ends in blanks opens as it stands; a stored path with blanks
// that are no part of the name still finds its folder.
TEST_F(Browser, FoldersEndingInBlanksOpenAndListTheirFiles) {
    // The third row is the delicate one: the folder has one blank at its end and the stored path
    // has two. The lists must arrive at the name with one blank; cutting off all blanks would look
    // for "trail", which does not exist.
    const struct {
        const char* folder;     // made on disk
        const char* asStored;   // the path handed to the lists
        const char* way;        // how the user opens it from the folder above
    } rows[] = {
        {"trail ", "trail ", "Enter"},
        {"two  ", "two  ", "double click"},
        {"trail ", "trail  ", "Space"},
        {"plain", "plain ", "Enter"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asStored);
        // A new top for each row keeps the folder under test the only subdirectory, so a single
        // Down key reaches it.
        QTemporaryDir top;
        const QString folder = QDir(top.path()).filePath(QString::fromLatin1(row.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile picture(QDir(folder).filePath(QStringLiteral("p.bmp")));
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        DirList d;
        ASSERT_EQ(d.setPath(top.path()), Code::None);
        showAndFocus(d);
        const int row0 = d.row(d.findItems(QString::fromLatin1(row.folder), Qt::MatchExactly).value(0));
        // Row 0 is "/", so the folder's row must lie above 0. The check also stops the row here if
        // the name was not found, before a null item is used.
        ASSERT_GT(row0, 0);
        const QString way = QString::fromLatin1(row.way);
        if (way == QLatin1String("double click")) {
            QTest::mouseDClick(d.viewport(), Qt::LeftButton, {}, d.visualItemRect(d.item(row0)).center());
        } else {
            QTest::keyClick(&d, Qt::Key_Down);
            ASSERT_EQ(d.highlighted(), folder);
            QTest::keyClick(&d, way == QLatin1String("Space") ? Qt::Key_Space : Qt::Key_Return);
        }
        EXPECT_EQ(d.path(), folder);
        FileListBox files(QStringLiteral("*.bmp"));
        // The file list is given the path as the directory list reports it, so the blanks must
        // survive the way from one list to the other.
        ASSERT_EQ(files.setPath(d.path()), Code::None);
        EXPECT_EQ(rowsOf(files), QStringList{QStringLiteral("p.bmp")});
        // A new list, so the result comes from the stored path alone and not from the folder
        // opened above.
        DirList stored;
        ASSERT_EQ(stored.setPath(QDir(top.path()).filePath(QString::fromLatin1(row.asStored))), Code::None);
        EXPECT_EQ(stored.path(), folder);
        ASSERT_EQ(files.setPath(QDir(top.path()).filePath(QString::fromLatin1(row.asStored))), Code::None);
        EXPECT_EQ(files.path(), folder);
    }
}

// A folder or a file the user may not read is not passed over in silence: the folder
// list says it refused, the file list counts what it left out.
TEST_F(Browser, WhatCannotBeReadIsToldNotSilentlyLeftOut) {
    const QString locked = dir.filePath(QStringLiteral("locked"));
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(locked) && QDir().mkpath(open));
    for (const char* name : {"a.bmp", "secret.bmp"}) {
        QFile f(QDir(open).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // For a user who is not the owner the Other bits count: a directory needs Read to be listed
    // and Exe to be entered.
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir makes its directory for the owner only. Without wider rights on it, another
    // user could reach neither of the folders inside.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), everyone) && QFile::setPermissions(open, everyone));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(QDir(open).filePath(QStringLiteral("a.bmp")), QFile::ReadOwner | QFile::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(QDir(open).filePath(QStringLiteral("secret.bmp")), QFile::ReadOwner));
    // The body gathers its checks in one bool and gives it back as its result, which is the only
    // thing expected outside.
    const bool held = tests::support::asOrdinaryUser([&] {
        DirList d;
        if (d.setPath(dir.path()) != Code::None) return false;
        QSignalSpy refused(&d, &DirList::OpenRefused);
        // At most ten steps, so the loop ends even if the locked folder never gets the highlight;
        // the checks below then fail.
        for (int i = 0; i < 10 && d.highlighted() != locked; ++i) QTest::keyClick(&d, Qt::Key_Down);
        QTest::keyClick(&d, Qt::Key_Return);
        FileListBox files(QStringLiteral("*.bmp"));
        const bool listed = files.setPath(open) == Code::None && rowsOf(files) == QStringList{QStringLiteral("a.bmp")};
        // One refusal that names the locked folder, with the list still where it was. In the open
        // folder a.bmp is listed and secret.bmp is the one file counted as unreadable.
        return refused.count() == 1 && refused.at(0).at(0).toString() == locked && d.path() == dir.path() && listed &&
               files.Unreadable() == 1;
    });
    EXPECT_TRUE(held);
}

TEST_F(Browser, DirectoryListRefusesWhatItCannotOpenAndStays) {
    DirList d;
    ASSERT_EQ(d.setPath(dir.path()), Code::None);
    // The spy starts after the first setPath, so the count of 0 at the end covers just the
    // refusals and the repeated path.
    QSignalSpy changes(&d, &DirList::Change);
    EXPECT_EQ(d.setPath(dir.filePath(QStringLiteral("missing"))), Code::PathNotFound);
    // This path exists but is a file, and is refused with the same code as a missing one.
    EXPECT_EQ(d.setPath(dir.filePath(QStringLiteral("a.bmp"))), Code::PathNotFound);
    EXPECT_EQ(d.setPath(QString()), Code::PathNotFound);
    // Setting the path already shown succeeds without a Change.
    EXPECT_EQ(d.setPath(dir.path()), Code::None);
    EXPECT_EQ(d.path(), dir.path());
    EXPECT_EQ(changes.count(), 0);
    // The current folder already lies on this drive, so opening the drive keeps it and does not
    // jump to the root.
    EXPECT_EQ(d.openDrive(QStringLiteral("/")), Code::None);
    EXPECT_EQ(d.path(), dir.path());
}

TEST_F(Browser, DriveOfAPathIsTheClosestListedDrive) {
    DriveList drives;
    const QString media = dir.filePath(QStringLiteral("gamma"));
    // The drives lie inside one another, so a path below gamma begins with all three and the
    // longest has to win.
    drives.setDrives({QStringLiteral("/"), dir.path(), media});
    struct Row {
        QString path;
        QString drive;
    };
    // "gammaray" begins with the letters of gamma but is not below it, so whole path parts must be
    // compared, and the answer is the directory above.
    for (const Row& row : {Row{dir.filePath(QStringLiteral("gamma/deep")), media},
                           Row{dir.filePath(QStringLiteral("gammaray")), dir.path()},
                           Row{dir.path() + QStringLiteral("  "), dir.path()}, Row{QStringLiteral("/usr"), "/"}}) {
        SCOPED_TRACE(row.path.toStdString());
        EXPECT_EQ(drives.driveOf(row.path), row.drive);
    }
    showAndFocus(drives);
    drives.setDrive(dir.path());
    QSignalSpy changes(&drives, &DriveList::Change);
    // The drives keep the order they were given, so one step down from the second lands on the
    // third. Here the arrow key alone makes the change, unlike in the directory list, where the
    // row must be opened.
    QTest::keyClick(&drives, Qt::Key_Down);
    EXPECT_EQ(drives.drive(), media);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(Browser, FileListShowsThePatternsFilesWithNothingSelected) {
    FileListBox files(QStringLiteral("*.bmp;*.wmf"));
    ASSERT_EQ(files.setPath(dir.path()), Code::None);
    EXPECT_EQ(rowsOf(files), (QStringList{QStringLiteral("a.bmp"), QStringLiteral("b.BMP"), QStringLiteral("c.wmf")}));
    // Nothing is selected after a fill: the index is -1 and the file name is empty.
    EXPECT_EQ(files.ListIndex(), -1);
    EXPECT_EQ(files.FileName(), QString());
    // A refused path leaves the three rows of the old one in place.
    EXPECT_EQ(files.setPath(dir.filePath(QStringLiteral("missing"))), Code::PathNotFound);
    EXPECT_EQ(files.ListCount(), 3);
    // A new pattern fills the list again at once, with no second setPath.
    files.setPattern(QStringLiteral("*.txt"));
    EXPECT_EQ(rowsOf(files), QStringList{QStringLiteral("d.txt")});
}

// What the user does to read a name cut at the list's edge: rests the pointer on it.
TEST_F(Browser, ARowCutAtTheEdgeShowsItsWholeNameAsATooltip) {
    // 244 characters cannot fit into the 200 pixels that showAndFocus gives the list, whatever the
    // font.
    const QString longName = QString(240, QLatin1Char('x')) + QStringLiteral(".bmp");
    ListBox list;
    list.AddItem(QStringLiteral("a.bmp"));
    list.AddItem(longName);
    showAndFocus(list);
    const auto restOn = [&](int row) {
        QToolTip::hideText();
        const QPoint at = list.visualItemRect(list.item(row)).center();
        // Sending the event directly avoids waiting for the hover delay. It goes to the viewport
        // because the item rectangles are in its coordinates; the global position is what places
        // the tip.
        QHelpEvent hover(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &hover);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_TRUE(restOn(0).isEmpty()) << "a name that fits has no tooltip";
    EXPECT_TRUE(restOn(1) == longName);
    QToolTip::hideText();
}

TEST_F(Browser, ListBoxClickRightPressAndFocus) {
    ListBox list;
    for (const char* r : {"one", "two", "three"}) list.AddItem(QString::fromLatin1(r));
    showAndFocus(list);
    QSignalSpy clicks(&list, &ListBox::Click);
    QSignalSpy right(&list, &ListBox::rightPress);
    EXPECT_EQ(list.ListIndex(), -1);

    const QRect two = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, two.center());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, two.center());
    // A click on the row already selected counts too, so Click is not merely a change of
    // selection.
    EXPECT_EQ(clicks.count(), 2);
    // A selection made by code raises Click just as the mouse does.
    list.setListIndex(2);
    EXPECT_EQ(clicks.count(), 3);

    const QRect one = list.visualItemRect(list.item(0));
    // The right button leaves the selection alone and raises no Click; it only reports where it
    // was pressed.
    QTest::mousePress(list.viewport(), Qt::RightButton, {}, one.center());
    EXPECT_EQ(list.ListIndex(), 2);
    ASSERT_EQ(right.count(), 1);
    // The item's rectangle is in viewport coordinates, while the signal gives the point in those
    // of the list box. mapTo adds the offset between them, such as a frame.
    EXPECT_EQ(right.at(0).at(0).toPoint(), list.viewport()->mapTo(&list, one.center()));
    EXPECT_EQ(clicks.count(), 3);
}

}  // namespace
}  // namespace platform::forms
