// File lists: the names of one directory that match the patterns, as the desktop's
// file list shows them.
#include "platform/forms/file_list.h"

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
    for (const char* name : {"b.bmp", ".hidden.bmp", "._A.BMP", "A.BMP", "c.WMF", "notes.txt", ".wmf", "x.bmp.txt"})
        tests::support::put(dir.filePath(name), "x");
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
    ASSERT_EQ(list.setPath(dir.path() + "  "), platform::errors::Code::None);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        list.setPattern(c.pattern);
        EXPECT_EQ(namesOf(list), c.names);
    }
    EXPECT_EQ(list.List(list.ListCount()), QString());
}

TEST(FileList, AMissingDirectoryLeavesTheListAsItWas) {
    QTemporaryDir dir;
    tests::support::put(dir.filePath("a.bmp"), "x");
    FileList list(QStringLiteral("*.bmp"));
    ASSERT_EQ(list.setPath(dir.path()), platform::errors::Code::None);
    EXPECT_EQ(list.setPath(dir.path() + "/gone"), platform::errors::Code::PathNotFound);
    EXPECT_EQ(list.path(), dir.path());
    EXPECT_EQ(namesOf(list), QStringList{"a.bmp"});
}

}  // namespace
