// Every file the fuzzers found a fault with stays here and must load without harm:
// a code or an opaque picture, never a crash.
#include "picture_test_support.h"
#include "platform/pictures/picture_loader.h"

#include <QDir>
#include <gtest/gtest.h>

namespace platform::pictures {
namespace {

TEST(FuzzRegressions, LoadWithoutHarm) {
    const QDir dir(testing::ownFixtures() + "/pictures/regressions");
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no regression files in " << dir.path().toStdString();
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const LoadResult loaded = LoadPicture(dir.filePath(name));
        if (loaded.error == errors::Code::None)
            EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
        else
            EXPECT_TRUE(loaded.image.isNull());
    }
}

}  // namespace
}  // namespace platform::pictures
