// File lists: the names of one directory that match the patterns, as the desktop's
// file list shows them.
#include "platform/forms/file_list.h"
#include "platform/forms/file_tree.h"

#include "tests/support/files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::forms::FileList;

namespace {

QStringList namesOf(const FileList& list) {
    QStringList names;
    for (int i = 0; i < list.ListCount(); ++i) names << list.List(i);
    return names;
}

TEST(FileList, ListsMatchingFilesInNameOrderWithoutHiddenOnes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // ".wmf" fits *.wmf by its letters but is a hidden name, and "x.bmp.txt" contains .bmp without
    // ending in it. Neither may appear under the picture patterns.
    for (const char* name : {"b.bmp", ".hidden.bmp", "._A.BMP", "A.BMP", "c.WMF", "notes.txt", ".wmf", "x.bmp.txt"})
        tests::support::put(dir.filePath(name), "x");
    // A directory whose name fits *.bmp: matching by name alone would list it as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bmp"));
    struct Case {
        const char* pattern;
        QStringList names;
    };
    const Case cases[] = {
        {"*.bmp;*.wmf", {"A.BMP", "b.bmp", "c.WMF"}},
        {"*.*", {"A.BMP", "b.bmp", "c.WMF", "notes.txt", "x.bmp.txt"}},
        {"*.txt", {"notes.txt", "x.bmp.txt"}},
    };
    FileList list;
    // The path is set once, before the patterns, so each setPattern below has to list the
    // directory again by itself. The two blanks at the end are not part of the name.
    ASSERT_EQ(list.setPath(dir.path() + "  "), platform::errors::Code::None);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        list.setPattern(c.pattern);
        EXPECT_EQ(namesOf(list), c.names);
    }
    // The index one past the last row gives an empty string.
    EXPECT_EQ(list.List(list.ListCount()), QString());
}

TEST(FileList, AMissingDirectoryLeavesTheListAsItWas) {
    QTemporaryDir dir;
    tests::support::put(dir.filePath("a.bmp"), "x");
    FileList list(QStringLiteral("*.bmp"));
    ASSERT_EQ(list.setPath(dir.path()), platform::errors::Code::None);
    EXPECT_EQ(list.setPath(dir.path() + "/gone"), platform::errors::Code::PathNotFound);
    // The refused path is not kept either, so path() and the names still belong together.
    EXPECT_EQ(list.path(), dir.path());
    EXPECT_EQ(namesOf(list), QStringList{"a.bmp"});
}

}  // namespace

namespace {

TEST(FileTree, TakesSubfoldersSortedByPathSkippingHiddenLoopsAndUnreadable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    for (const char* folder : {"b", "a/deep", ".hidden", "Z", "locked"}) ASSERT_TRUE(root.mkpath(folder));
    for (const char* name : {"m.jpg", "b/2.JPG", "b/1.png", "a/deep/x.bmp", "a/y.bmp", ".hidden/h.jpg", "b/.h.jpg",
                             "Z/z.jpg", "locked/l.jpg", "notes.txt"})
        tests::support::put(root.filePath(name), "x");
    // A loop back to the top, and a second way into "b".
    ASSERT_TRUE(QFile::link(dir.path(), root.filePath("a/loop")));
    ASSERT_TRUE(QFile::link(root.filePath("b"), root.filePath("again")));
    QFile::setPermissions(root.filePath("locked"), QFileDevice::Permissions());
    // File permissions do not hold back root, so the test looks at what it can really read and
    // expects the locked file in that case.
    const bool rootUser = QFileInfo(root.filePath("locked/l.jpg")).isReadable();

    FileList list(QStringLiteral("*.jpg;*.png;*.bmp"));
    list.setSubfolders(true);
    ASSERT_EQ(list.setPath(dir.path()), platform::errors::Code::None);
    // The order ignores case: by plain character codes "Z/z.jpg" would come first, not last.
    // Nothing appears under "a/loop" or "again", so each file is listed once, by its real path.
    QStringList expected{"a/deep/x.bmp", "a/y.bmp", "b/1.png", "b/2.JPG", "m.jpg", "Z/z.jpg"};
    // Index 4 lies between "b/2.JPG" and "m.jpg", where "locked" sorts.
    if (rootUser) expected.insert(4, "locked/l.jpg");
    EXPECT_EQ(namesOf(list), expected);
    EXPECT_FALSE(list.limitReached());
    // The rights come back before the temporary directory is removed, which could not empty a
    // folder it may not enter.
    QFile::setPermissions(root.filePath("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);

    list.setSubfolders(false);
    ASSERT_EQ(list.setPath(dir.path()), platform::errors::Code::None);
    EXPECT_EQ(namesOf(list), QStringList{"m.jpg"});
}

TEST(FileTree, StopsAtItsBoundAndSaysSo) {
    QTemporaryDir dir;
    for (int i = 0; i < 7; ++i) tests::support::put(dir.filePath(QStringLiteral("p%1.jpg").arg(i)), "x");
    // Seven files against a bound of five give five paths and the flag. With a bound of seven all
    // files fit and the flag stays off, so it means that something was left out, not that the
    // bound was met exactly.
    const platform::forms::TreeListing listing = platform::forms::listTree(dir.path(), QStringLiteral("*.jpg"), 5);
    EXPECT_EQ(listing.paths.size(), 5);
    EXPECT_TRUE(listing.limitReached);
    EXPECT_FALSE(platform::forms::listTree(dir.path(), QStringLiteral("*.jpg"), 7).limitReached);
}

}  // namespace
