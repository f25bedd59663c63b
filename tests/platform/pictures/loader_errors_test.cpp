// The run-time codes the loader gives for files it cannot turn into a picture, and
// that the format is told from the content rather than the name.
#include "picture_test_support.h"
#include "platform/pictures/picture_loader.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace platform::pictures {
namespace {

using errors::Code;
using namespace testing;

// Writes BMP and metafile bytes to disk and checks the code LoadPicture returns for each path.
// smallBmp is the sound picture both tests start from: the first cuts it short among other bad
// inputs, the second saves good bytes under misleading names. Its eight pixels fill the 4 x 2 size
// in the header, and 32-bit rows need no padding.
QByteArray smallBmp() {
    QByteArray pixels;
    for (int i = 0; i < 8; ++i) put32(pixels, 0x00336699);
    return bmpFile(infoHeader(4, 2, 32, 0), {}, pixels);
}

TEST(LoaderErrors, EachFailureHasItsCode) {
    // Has to exist while the cases run: a missing file inside it and a missing directory below it
    // give different codes, and its own path is the directory case.
    QTemporaryDir dir;
    const QByteArray bmp = smallBmp();
    struct Case {
        const char* what;
        QString path;
        Code code;
    };
    // The BMP cut by 9 bytes keeps 23 of its 32 pixel bytes. The huge one would need 300000 bytes
    // for each of 100000 rows but carries 64, and the code expected is the one for size, not the
    // one for missing rows.
    const std::vector<Case> cases{
        {"missing file", dir.filePath("absent.bmp"), Code::FileNotFound},
        {"empty name", QString(), Code::FileNotFound},
        {"missing directory", dir.filePath("no-such-dir/absent.bmp"), Code::PathNotFound},
        {"text file", writeTempFile("notes.bmp", "These are my holiday pictures.\n"), Code::InvalidPicture},
        {"empty file", writeTempFile("empty.wmf", {}), Code::InvalidPicture},
        {"cut-off BMP", writeTempFile("cut.bmp", bmp.left(bmp.size() - 9)), Code::InvalidFileFormat},
        {"header only", writeTempFile("head.bmp", bmp.left(20)), Code::InvalidFileFormat},
        {"100000 x 100000",
         writeTempFile("huge.bmp", bmpFile(infoHeader(100000, 100000, 24, 0), {}, QByteArray(64, '\0'))),
         Code::OutOfMemory},
        {"metafile without a size", writeTempFile("nosize.wmf", MetafileBuilder().plain()), Code::InvalidFileFormat},
        {"cut-off metafile header", writeTempFile("cut.wmf", MetafileBuilder().placeable(10, 10).left(30)),
         Code::InvalidFileFormat},
        {"directory", dir.path(), Code::BadFileName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult result = LoadPicture(c.path);
        EXPECT_EQ(result.error, c.code);
        EXPECT_TRUE(result.image.isNull());
    }
}

TEST(LoaderErrors, FormatComesFromTheContentNotTheName) {
    const QByteArray bmp = smallBmp();
    const QByteArray wmf = MetafileBuilder().placeable(8, 8);
    for (const auto& [name, bytes, size] :
         {std::tuple{"picture.wmf", bmp, QSize(4, 2)}, std::tuple{"drawing.bmp", wmf, QSize(8, 8)},
          std::tuple{"no-extension", bmp, QSize(4, 2)}}) {
        SCOPED_TRACE(name);
        const LoadResult result = LoadPicture(writeTempFile(name, bytes));
        ASSERT_EQ(result.error, Code::None);
        EXPECT_EQ(result.image.size(), size);
        EXPECT_EQ(result.image.format(), QImage::Format_RGB32);
    }
}

}  // namespace
}  // namespace platform::pictures
