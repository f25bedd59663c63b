// Bounded reads and atomic replacement of whole files.
#include "platform/profile/file_io.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

using tests::support::contents;
using tests::support::put;

using platform::errors::Code;
using namespace platform::profile;

// Hidden and system entries are included so that a temporary file with a leading dot, or something
// that is not a regular file, cannot go unnoticed in the checks for leftovers.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The write fault is global state that outlives a single write, so it is cleared after each test,
// even one that stopped at a failed assertion. Lambdas installed by the tests may refer to their
// locals and must not be called later.
class FileIo : public ::testing::Test {
protected:
    void TearDown() override { setWriteFault({}); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(FileIo, ReadsAWholeFile) {
    put(path("a.txt"), "one\r\ntwo");
    const BytesRead r = readFileBytes(path("a.txt"), 100);
    EXPECT_EQ(r.code, Code::None);
    EXPECT_EQ(r.bytes, "one\r\ntwo");
}

TEST_F(FileIo, ReadFailuresAreCodes) {
    // 101 bytes is one more than the limit used below. The same file read with a limit of 101
    // succeeds, so the limit itself is still allowed.
    put(path("big"), QByteArray(101, 'x'));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);

    // A missing file and a missing folder on the way to it give different codes.
    EXPECT_EQ(readFileBytes(path("missing"), 100).code, Code::FileNotFound);
    EXPECT_EQ(readFileBytes(path("nodir/missing"), 100).code, Code::PathNotFound);
    EXPECT_EQ(readFileBytes(path("big"), 100).code, Code::OutOfMemory);
    EXPECT_EQ(readFileBytes(path("big"), 101).code, Code::None);
    EXPECT_EQ(readFileBytes(path("sub"), 100).code, Code::BadFileName);
    EXPECT_EQ(readFileBytes(path("pipe"), 100).code, Code::BadFileName);  // and does not wait for a writer
    EXPECT_EQ(readFileBytes(QString(), 100).code, Code::BadFileName);
}

TEST_F(FileIo, ReplacesAndCreates) {
    put(path("a"), "old content");
    EXPECT_EQ(writeFileAtomically(path("a"), "new"), Code::None);
    EXPECT_EQ(writeFileAtomically(path("b"), "created"), Code::None);
    EXPECT_EQ(contents(path("a")), "new");
    EXPECT_EQ(contents(path("b")), "created");
    EXPECT_EQ(entries(dir.path()), (QStringList{"a", "b"}));  // no temporary left behind
}

// Replacing a file by renaming a new one over it would turn the link into a plain file and give
// the target the new file's mode. The link must survive, and the file behind it must keep its
// 0640.
TEST_F(FileIo, KeepsPermissionsAndFollowsLinks) {
    put(path("real"), "old");
    ASSERT_TRUE(QFile::setPermissions(path("real"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup));
    ASSERT_TRUE(QFile::link(path("real"), path("link")));
    EXPECT_EQ(writeFileAtomically(path("link"), "new"), Code::None);
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
    EXPECT_EQ(contents(path("real")), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("real")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileIo, AFailedWriteLeavesTheOldFile) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("adir"));
    EXPECT_EQ(writeFileAtomically(path("adir"), "x"), Code::BadFileName);
    EXPECT_EQ(writeFileAtomically(path("nodir/a"), "x"), Code::PathNotFound);
    EXPECT_EQ(entries(dir.path()), QStringList{"adir"});
}

// The file is written afresh in each round because the last stage leaves the new content in place.
// A fault after the rename is still reported as DiskFull though the new bytes are already there,
// so an error code alone does not tell a caller that the old content remains.
TEST_F(FileIo, AFaultAtAnyStageLeavesOldOrNewAndNoTemporary) {
    const QByteArray oldBytes = "the old content of the file";
    const QByteArray newBytes = "the new content, somewhat longer than the old one";
    for (const WriteStage stage : {WriteStage::TempOpened, WriteStage::HalfWritten, WriteStage::Written,
                                   WriteStage::Synced, WriteStage::Renamed}) {
        SCOPED_TRACE(static_cast<int>(stage));
        put(path("f"), oldBytes);
        setWriteFault([stage](const QString&, WriteStage at) { return at == stage ? Code::DiskFull : Code::None; });
        EXPECT_EQ(writeFileAtomically(path("f"), newBytes), Code::DiskFull);
        EXPECT_EQ(contents(path("f")), stage == WriteStage::Renamed ? newBytes : oldBytes);
        EXPECT_EQ(entries(dir.path()), QStringList{"f"});
    }
}

TEST_F(FileIo, FaultSeamSeesEveryStageInOrder) {
    std::vector<WriteStage> seen;
    // The hook is given the path the caller asked for, not that of the temporary file. Returning
    // None lets the write go on, so one successful write passes through all five stages.
    setWriteFault([&](const QString& target, WriteStage at) {
        EXPECT_EQ(target, path("f"));
        seen.push_back(at);
        return Code::None;
    });
    EXPECT_EQ(writeFileAtomically(path("f"), "x"), Code::None);
    EXPECT_EQ(seen, (std::vector<WriteStage>{WriteStage::TempOpened, WriteStage::HalfWritten, WriteStage::Written,
                                             WriteStage::Synced, WriteStage::Renamed}));
}

}  // namespace
