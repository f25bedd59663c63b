// BMP decoding: the BMP Suite's good files against their reference renderings (through
// the loader, and through our own decoder alone), its bad files refused or decoded
// soundly, and the variants Qt's reader leaves to ours, built here byte by byte.
#include "picture_test_support.h"
#include "platform/pictures/bmp/bmp_decoder.h"
#include "platform/pictures/bmp/bmp_layout.h"
#include "platform/pictures/picture_limits.h"
#include "platform/pictures/picture_loader.h"

#include <QBuffer>
#include <QFile>
#include <QTextStream>
#include <map>
#include <gtest/gtest.h>

namespace platform::pictures {
namespace {

using errors::Code;
using namespace testing;

struct SuiteEntry {
    QString file;
    QString reference;
};

std::vector<SuiteEntry> suiteIndex(const QString& folder) {
    std::vector<SuiteEntry> entries;
    QFile index(sharedFixtures() + "/bmpsuite/index.tsv");
    if (!index.open(QIODevice::ReadOnly)) return entries;
    QTextStream in(&index);
    in.readLine();
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split('\t');
        if (fields.size() >= 1 && fields[0].startsWith(folder + "/"))
            entries.push_back({fields[0], fields.size() > 1 ? fields[1] : QString()});
    }
    return entries;
}

QImage decodeOurs(const QString& path, QRgb background) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const Decoded decoded = decodeBmp(file, background, BmpRoute::OwnOnly);
    return decoded.failure ? QImage() : decoded.image;
}

TEST(BmpSuite, GoodFilesMatchTheirReferences) {
    if (sharedFixtures().isEmpty()) GTEST_SKIP() << "shared fixtures missing";
    const auto entries = suiteIndex("g");
    ASSERT_FALSE(entries.empty());
    const QString base = sharedFixtures() + "/bmpsuite/";
    for (const auto& e : entries) {
        SCOPED_TRACE(e.file.toStdString());
        const QImage reference(base + e.reference);
        ASSERT_FALSE(reference.isNull());
        const LoadResult loaded = LoadPicture(base + e.file);
        ASSERT_EQ(loaded.error, Code::None);
        EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
        EXPECT_LE(compare(loaded.image, reference, qRgb(0, 0, 0)).maxChannel, 1);
        EXPECT_LE(compare(decodeOurs(base + e.file, qRgb(0, 0, 0)), reference, qRgb(0, 0, 0)).maxChannel, 1);
    }
}

TEST(BmpSuite, BadFilesAreRefusedOrDecodedSoundly) {
    if (sharedFixtures().isEmpty()) GTEST_SKIP() << "shared fixtures missing";
    // What each bad file must give; files not named here may give a code or a picture.
    const std::map<QString, Code> expected{
        {"b/badbitcount.bmp", Code::InvalidFileFormat}, {"b/badheadersize.bmp", Code::InvalidFileFormat},
        {"b/badplanes.bmp", Code::InvalidFileFormat},   {"b/badwidth.bmp", Code::InvalidFileFormat},
        {"b/shortfile.bmp", Code::InvalidFileFormat},   {"b/reallybig.bmp", Code::OutOfMemory},
    };
    const auto entries = suiteIndex("b");
    ASSERT_FALSE(entries.empty());
    const QString base = sharedFixtures() + "/bmpsuite/";
    for (const auto& e : entries) {
        SCOPED_TRACE(e.file.toStdString());
        const LoadResult loaded = LoadPicture(base + e.file);
        if (const auto it = expected.find(e.file); it != expected.end()) {
            EXPECT_EQ(loaded.error, it->second);
            continue;
        }
        if (loaded.error != Code::None) {
            EXPECT_TRUE(loaded.error == Code::InvalidFileFormat || loaded.error == Code::OutOfMemory);
            continue;
        }
        EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
        EXPECT_EQ(loaded.image.size(), QSize(127, 64));
        if (!e.reference.isEmpty()) {
            EXPECT_LE(compare(loaded.image, QImage(base + e.reference), qRgb(0, 0, 0)).maxChannel, 1);
        }
    }
}

TEST(BmpSuite, HugeSizesAreRefusedFromTheHeaderAlone) {
    QByteArray head = bmpFile(infoHeader(100000, 100000, 24, 0), {}, QByteArray(16, '\0'));
    const ByteView view(head.constData(), static_cast<std::size_t>(head.size()));
    const auto layout = readBmpLayout(view, view.size(), 14, view.u32(10), limits::kMaxPixels);
    ASSERT_TRUE(std::holds_alternative<errors::Failure>(layout));
    EXPECT_EQ(std::get<errors::Failure>(layout), errors::Failure::PictureTooLarge);
}

// Hand-made files for the variants our decoder takes: each is checked at a few pixels.
struct Variant {
    const char* name;
    QByteArray file;
    QRgb background;
    std::vector<std::pair<QPoint, QRgb>> pixels;
};

QByteArray palette(std::initializer_list<QRgb> colours, int entrySize = 4) {
    QByteArray out;
    for (QRgb c : colours) {
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        if (entrySize == 4) out.append('\0');
    }
    return out;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(static_cast<char>(v));
    return out;
}

std::vector<Variant> variants() {
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    const QRgb grey = qRgb(128, 128, 128);
    std::vector<Variant> v;
    // 2 bits per pixel, 4x1: indexes 0 1 2 3.
    v.push_back({"2-bit",
                 bmpFile(infoHeader(4, 1, 2, 0), palette({red, green, blue, white}), bytes({0x1B, 0, 0, 0})),
                 0,
                 {{{0, 0}, red}, {{1, 0}, green}, {{2, 0}, blue}, {{3, 0}, white}}});
    // OS/2 2.x header (64 bytes), 8 bits, 2x2 bottom-up.
    v.push_back({"OS/2 2.x header",
                 bmpFile(infoHeader(2, 2, 8, 0, 64, 2), palette({red, blue}), bytes({0, 1, 0, 0, 1, 0, 0, 0})),
                 0,
                 {{{0, 1}, red}, {{1, 1}, blue}, {{0, 0}, blue}, {{1, 0}, red}}});
    // OS/2 1.x header (12 bytes, 3-byte colours).
    {
        QByteArray core;
        put32(core, 12);
        put16(core, 2);
        put16(core, 1);
        put16(core, 1);
        put16(core, 8);
        v.push_back({"OS/2 1.x header",
                     bmpFile(core, palette({green, blue}, 3), bytes({1, 0, 0, 0})),
                     0,
                     {{{0, 0}, blue}, {{1, 0}, green}}});
    }
    // RLE8 4x3: a run, an end of line, a delta of one pixel, an absolute run, end of bitmap.
    // Skipped pixels show the background.
    v.push_back({"RLE8 with delta",
                 bmpFile(infoHeader(4, 3, 8, 1), palette({red, green, blue}),
                         bytes({4, 1, 0, 0, 0, 2, 1, 0, 0, 3, 0, 1, 2, 0, 0, 1})),
                 grey,
                 {{{0, 2}, green},
                  {{3, 2}, green},
                  {{0, 1}, grey},
                  {{1, 1}, red},
                  {{2, 1}, green},
                  {{3, 1}, blue},
                  {{0, 0}, grey}}});
    // RLE4 5x1: a run of two alternating nibbles, then an absolute run of three.
    v.push_back({"RLE4",
                 bmpFile(infoHeader(5, 1, 4, 2), palette({red, green, blue}), bytes({2, 0x12, 0, 3, 0x20, 0x10, 0, 1})),
                 0,
                 {{{0, 0}, green}, {{1, 0}, blue}, {{2, 0}, blue}, {{3, 0}, red}, {{4, 0}, green}}});
    // OS/2 RLE24 3x1: a run of two blue pixels, then a run of one red one.
    v.push_back({"RLE24",
                 bmpFile(infoHeader(3, 1, 24, 4, 64), {}, bytes({2, 255, 0, 0, 1, 0, 0, 255, 0, 1})),
                 0,
                 {{{0, 0}, blue}, {{1, 0}, blue}, {{2, 0}, red}}});
    // 32-bit with an alpha mask after the colour masks (BI_ALPHABITFIELDS), over white.
    {
        QByteArray masks;
        for (std::uint32_t m : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put32(masks, m);
        v.push_back({"alpha bitfields",
                     bmpFile(infoHeader(2, 1, 32, 6), masks, bytes({0, 0, 255, 255, 0, 0, 0, 128})),
                     white,
                     {{{0, 0}, red}, {{1, 0}, qRgb(127, 127, 127)}}});
    }
    // 16-bit 5-6-5 colour masks on a V5 header: full channels stay full.
    {
        QByteArray header = infoHeader(2, 1, 16, 3, 124);
        QByteArray masks;
        for (std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu, 0u}) put32(masks, m);
        header.replace(40, 16, masks);
        v.push_back(
            {"V5 5-6-5", bmpFile(header, {}, bytes({0x00, 0xF8, 0x1F, 0x00})), 0, {{{0, 0}, red}, {{1, 0}, blue}}});
    }
    // A PNG inside a BMP (BI_PNG).
    {
        QImage png(3, 2, QImage::Format_RGB32);
        png.fill(green);
        png.setPixel(2, 1, blue);
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        v.push_back(
            {"embedded PNG", bmpFile(infoHeader(3, 2, 0, 5), {}, encoded), 0, {{{0, 0}, green}, {{2, 1}, blue}}});
    }
    return v;
}

TEST(BmpVariants, DecodeToTheirPixels) {
    for (const auto& variant : variants()) {
        SCOPED_TRACE(variant.name);
        const LoadResult loaded = decodePicture(variant.file, variant.background);
        ASSERT_EQ(loaded.error, Code::None);
        for (const auto& [at, colour] : variant.pixels) {
            SCOPED_TRACE(QStringLiteral("pixel %1,%2").arg(at.x()).arg(at.y()).toStdString());
            const QRgb got = loaded.image.pixel(at);
            EXPECT_NEAR(qRed(got), qRed(colour), 1);
            EXPECT_NEAR(qGreen(got), qGreen(colour), 1);
            EXPECT_NEAR(qBlue(got), qBlue(colour), 1);
        }
    }
}

}  // namespace
}  // namespace platform::pictures
