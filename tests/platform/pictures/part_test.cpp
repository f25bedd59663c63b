// Loading only part of a picture: for every kind of file, the part is exactly that
// rectangle of the whole picture, and a file that cannot be loaded fails the same
// way whichever part is asked for.
#include "picture_test_support.h"
#include "platform/pictures/picture_loader.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace platform::pictures {
namespace {

using namespace testing;

struct Rule {
    const char* what;
    KeepRule keep;
};

// Rectangles relative to the picture's size, as a window over it would ask.
const std::vector<Rule>& rules() {
    static const std::vector<Rule> kRules{
        {"middle half", [](QSize s) { return QRect(s.width() / 4, s.height() / 4, s.width() / 2, s.height() / 2); }},
        {"top-left corner", [](QSize) { return QRect(0, 0, 3, 2); }},
        {"bottom row", [](QSize s) { return QRect(0, s.height() - 1, s.width(), 1); }},
        {"right column", [](QSize s) { return QRect(s.width() - 1, 0, 1, s.height()); }},
        {"past the bottom-right", [](QSize s) { return QRect(s.width() / 2, s.height() / 3, s.width(), s.height()); }},
        {"before the top-left", [](QSize s) { return QRect(-5, -7, s.width() / 2 + 5, s.height() / 2 + 7); }},
        {"larger than the picture", [](QSize s) { return QRect(-1, -1, s.width() + 2, s.height() + 2); }},
        {"outside the picture", [](QSize s) { return QRect(s.width(), 0, 4, 4); }},
    };
    return kRules;
}

QStringList picturesIn(const QString& dir, const QStringList& patterns) {
    QStringList out;
    if (dir.isEmpty()) return out;
    for (const QString& name : QDir(dir).entryList(patterns, QDir::Files, QDir::Name)) out << dir + "/" + name;
    return out;
}

// Uncompressed rows of every depth and both row orders, made here, plus the
// third-party BMPs (good and bad) and the project's metafiles.
QStringList everyKind() {
    QStringList files;
    for (const auto& [name, bits, height] : {std::tuple{"bottom-up-24.bmp", 24, 9}, std::tuple{"top-down-24.bmp", 24, -9},
                                             std::tuple{"bottom-up-8.bmp", 8, 9}, std::tuple{"top-down-1.bmp", 1, -9},
                                             std::tuple{"bottom-up-4.bmp", 4, 9}, std::tuple{"top-down-32.bmp", 32, -9}}) {
        const int width = 13, rowBytes = (width * bits + 31) / 32 * 4;
        QByteArray table, pixels;
        if (bits <= 8)
            for (int i = 0; i < (1 << bits); ++i) put32(table, std::uint32_t(i * 0x010305 + 0x203040) & 0xFFFFFF);
        for (int i = 0; i < rowBytes * 9; ++i) pixels.append(char(i * 37 + i / rowBytes * 11));
        files << writeTempFile(name, bmpFile(infoHeader(width, height, bits, 0), table, pixels));
    }
    if (!sharedFixtures().isEmpty()) {
        files << picturesIn(sharedFixtures() + "/bmpsuite/g", {"*.bmp"});
        files << picturesIn(sharedFixtures() + "/bmpsuite/b", {"*.bmp"});
    }
    files << picturesIn(ownFixtures() + "/pictures/regressions", {"*.wmf"});
    return files;
}

TEST(PictureParts, ArePreciselyThatRectangleOfTheWholePicture) {
    const QStringList files = everyKind();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        const LoadResult whole = LoadPicture(path, qRgb(10, 20, 30));
        for (const Rule& rule : rules()) {
            SCOPED_TRACE((QFileInfo(path).fileName() + " / " + rule.what).toStdString());
            const LoadResult part = LoadPicture(path, qRgb(10, 20, 30), rule.keep);
            ASSERT_EQ(part.error, whole.error);
            if (whole.error != errors::Code::None) continue;
            const QRect kept = rule.keep(whole.image.size()) & whole.image.rect();
            const QImage want = kept.isEmpty() ? QImage() : whole.image.copy(kept);
            EXPECT_EQ(part.image.size(), want.size());
            EXPECT_EQ(part.image, want);
        }
    }
}

TEST(PictureParts, CutOffRowsAreADamagedPicture) {
    // The header promises nine rows; the file holds three. The part asked for lies in
    // the rows that are there and still the file is refused, as it is when loaded whole.
    QByteArray pixels(3 * 40, '\x55');
    const QString path = writeTempFile("short.bmp", bmpFile(infoHeader(13, -9, 24, 0), {}, pixels));
    const LoadResult part = LoadPicture(path, qRgb(0, 0, 0), [](QSize) { return QRect(0, 0, 4, 2); });
    EXPECT_EQ(part.error, errors::Code::InvalidFileFormat);
    EXPECT_EQ(LoadPicture(path).error, errors::Code::InvalidFileFormat);
}

}  // namespace
}  // namespace platform::pictures
