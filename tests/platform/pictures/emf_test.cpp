// Enhanced metafiles carried inside metafiles: drawn from instead of the WMF records
// when they are whole, and their records (paths, world transform, regions, wide text,
// DIBs) checked on small hand-made files over white.
#include "picture_test_support.h"
#include "platform/pictures/picture_loader.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace platform::pictures {
namespace {

using namespace testing;

// Wraps small hand-made EMFs in a WMF, decodes the result over white and compares single pixels.
// fill and rectangle append EMF records to a builder, carrying embeds the finished bytes in a WMF
// that paints everything red, and at decodes and reads one pixel. White around a drawn shape
// therefore shows that the EMF was played in place of the WMF's own records.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
// An EMF handle with the high bit set names a stock object, so it can be selected without a record
// that creates it.
constexpr std::int64_t kNullPen = 0x80000008;

// Metafile colours keep red in the lowest byte, the reverse of QRgb, and carry no alpha: kRed,
// 0xFFFF0000, becomes 0x000000FF.
std::int64_t ref(QRgb c) { return qRed(c) | qGreen(c) << 8 | qBlue(c) << 16; }
// Gives the float's bit pattern, not its value, since records carry floats as raw 32-bit words:
// bits(2) is 0x40000000. A plain 0 in a parameter list already is the pattern of 0.0f.
std::int64_t bits(float f) {
    std::uint32_t out = 0;
    std::memcpy(&out, &f, sizeof out);
    return out;
}

// A solid brush in slot 1, selected, and no pen.
void fill(EnhancedBuilder& e, QRgb colour) {
    e.record(39, {1, 0, ref(colour), 0});
    e.record(37, {1});
    e.record(37, {kNullPen});
}
void rectangle(EnhancedBuilder& e, int l, int t, int r, int b) { e.record(43, {l, t, r, b}); }

// A WMF that draws its whole picture red, carrying the given EMF.
QByteArray carrying(const QByteArray& emf, int pieces = 2, int kept = -1) {
    MetafileBuilder m;
    m.record(0x02FC, {0, colourLow(kRed), colourHigh(kRed), 0});
    m.record(0x012D, {0});
    // Embedded ahead of the red rectangle, so if both were played the rectangle would cover the
    // EMF and the blue and white checks would fail.
    m.embed(emf, pieces, kept);
    m.record(0x041B, {100, 100, 0, 0});
    return m.placeable(100, 100);
}

QRgb at(const QByteArray& wmf, int x, int y) {
    const LoadResult loaded = decodePicture(wmf, qRgb(255, 255, 255));
    EXPECT_EQ(loaded.error, errors::Code::None);
    // A null image gives 0, which equals none of the opaque colours expected. The top byte of an
    // RGB32 pixel need not be 255, so it is forced before comparing.
    return loaded.image.isNull() ? 0 : loaded.image.pixel(x, y) | 0xFF000000u;
}

TEST(EmbeddedEmf, IsDrawnWhenWholeAndIgnoredWhenNot) {
    EnhancedBuilder e;
    fill(e, kBlue);
    rectangle(e, 10, 10, 90, 90);
    const QByteArray emf = e.bytes(100, 100);
    EXPECT_EQ(at(carrying(emf), 50, 50), kBlue);
    EXPECT_EQ(at(carrying(emf), 5, 5), kWhite);
    // Cut into three pieces with only two kept, the EMF is not whole, and the red of the WMF shows
    // instead.
    EXPECT_EQ(at(carrying(emf, 3, 2), 50, 50), kRed);
}

struct Expect {
    QPoint at;
    QRgb colour;
};
struct EmfCase {
    const char* name;
    std::function<void(EnhancedBuilder&)> build;
    std::vector<Expect> expect;
};

std::vector<EmfCase> emfCases() {
    return {
        {"path with a curve, filled",
         [](auto& e) {
             fill(e, kRed);
             e.record(59, {});
             e.record(27, {10, 10});
             e.record(54, {90, 10});
             // The curve goes on from (90, 10) to (10, 90) and bulges to about (69, 69) halfway.
             // (50, 50) lies on the straight line between its ends, so it is well inside only if
             // the curve is followed.
             e.record(5, {0, 0, 0, 0, 3, 90, 60, 60, 90, 10, 90});
             e.record(61, {});
             e.record(60, {});
             e.record(62, {0, 0, 100, 100});
         },
         {{{50, 50}, kRed}, {{20, 20}, kRed}, {{95, 95}, kWhite}}},
        {"path, stroked with a wide pen",
         [](auto& e) {
             // Eight units wide and centred on y = 50, the line covers about 46 to 54, so y = 50
             // is blue and y = 40 stays white.
             e.record(38, {2, 0x00010000, 8, 0, ref(kBlue)});
             e.record(37, {2});
             e.record(59, {});
             e.record(27, {10, 50});
             e.record(54, {90, 50});
             e.record(60, {});
             e.record(64, {0, 0, 100, 100});
         },
         {{{50, 50}, kBlue}, {{50, 40}, kWhite}}},
        {"world transform",
         [](auto& e) {
             // Doubling turns the 5 to 45 square into 10 to 90. Without it (50, 50) and (85, 85)
             // would both stay white.
             e.record(35, {bits(2), 0, 0, bits(2), 0, 0});
             fill(e, kRed);
             rectangle(e, 5, 5, 45, 45);
         },
         {{{50, 50}, kRed}, {{85, 85}, kRed}, {{95, 95}, kWhite}}},
        {"clip rectangle",
         [](auto& e) {
             fill(e, kRed);
             e.record(30, {0, 0, 50, 100});
             rectangle(e, 0, 0, 100, 100);
         },
         {{{25, 50}, kRed}, {{75, 50}, kWhite}}},
        {"clip region",
         [](auto& e) {
             fill(e, kRed);
             QByteArray region;
             // A 32-byte region header (its size, type, rectangle count, size of the rectangle
             // data, bounds) followed by one rectangle, the right half of the picture. Mode 5 in
             // the record below makes this region the clip, replacing any earlier one.
             for (std::uint32_t v : {32u, 1u, 1u, 16u, 50u, 0u, 100u, 100u, 50u, 0u, 100u, 100u}) put32(region, v);
             e.record(75, {region.size(), 5}, region);
             rectangle(e, 0, 0, 100, 100);
         },
         {{{25, 50}, kWhite}, {{75, 50}, kRed}}},
        {"SAVEDC/RESTOREDC",
         [](auto& e) {
             fill(e, kRed);
             e.record(33, {});
             e.record(39, {3, 0, ref(kBlue), 0});
             e.record(37, {3});
             // -1 restores the latest saved state, which brings back the red brush selected before
             // the save.
             e.record(34, {-1});
             rectangle(e, 10, 10, 90, 90);
         },
         {{{50, 50}, kRed}}},
        {"POLYGON16",
         [](auto& e) {
             fill(e, kBlue);
             QByteArray points;
             // A triangle with its tip at (50, 10). At y = 20 it spans only x 45 to 55, so (15,
             // 20) is white though it lies within the bounds.
             for (int v : {10, 90, 90, 90, 50, 10}) put16(points, v);
             e.record(86, {0, 0, 100, 100, 3}, points);
         },
         {{{50, 70}, kBlue}, {{15, 20}, kWhite}}},
        {"STRETCHDIBITS",
         [](auto& e) {
             QByteArray bmi = infoHeader(2, 2, 24, 0);
             QByteArray pixels;
             // DIB rows run bottom-up: red and white form the lower half, blue and red the upper.
             for (QRgb c : {kRed, kWhite, kBlue, kRed}) {
                 pixels.append(static_cast<char>(qBlue(c)));
                 pixels.append(static_cast<char>(qGreen(c)));
                 pixels.append(static_cast<char>(qRed(c)));
                 // DIB rows are padded to four bytes: two pixels take 6, so two zeros follow
                 // whenever the length is 6 past a multiple of 8.
                 if (pixels.size() % 8 == 6) pixels.append(2, '\0');
             }
             // The 18 parameters and the 8-byte record header make 18 * 4 + 8 = 80 bytes, so the
             // bitmap header starts at 80 and the pixels right after it.
             e.record(81,
                      {0, 0, 100, 100, 0, 0, 0, 0, 2, 2, 80, bmi.size(), 80 + bmi.size(), pixels.size(), 0, 0x00CC0020,
                       100, 100},
                      bmi + pixels);
         },
         {{{25, 25}, kBlue}, {{75, 25}, kRed}, {{25, 75}, kRed}, {{75, 75}, kWhite}}},
    };
}

TEST(EmbeddedEmf, RecordsDrawWhatTheySay) {
    for (const auto& c : emfCases()) {
        SCOPED_TRACE(c.name);
        EnhancedBuilder e;
        c.build(e);
        const QByteArray wmf = carrying(e.bytes(100, 100));
        for (const auto& x : c.expect) {
            SCOPED_TRACE(QStringLiteral("pixel %1,%2").arg(x.at.x()).arg(x.at.y()).toStdString());
            EXPECT_EQ(at(wmf, x.at.x(), x.at.y()), x.colour);
        }
    }
}

TEST(EmbeddedEmf, WideTextIsDrawn) {
    EnhancedBuilder e;
    // A zeroed LOGFONTW: the height is at byte 0, where a negative value means character height
    // rather than cell height, and the UTF-16 face name is at byte 28, ended by the zeros left
    // after it.
    QByteArray font(92, '\0');
    const std::int32_t height = -40;
    std::memcpy(font.data(), &height, 4);
    const std::u16string face = u"Liberation Sans";
    std::memcpy(font.data() + 28, face.data(), face.size() * 2);
    e.record(82, {4}, font);
    e.record(37, {4});
    e.record(18, {1});
    QByteArray text;
    for (char16_t ch : std::u16string(u"MM")) put16(text, ch);
    // 17 parameters and the 8-byte header make 76 bytes, which is the offset given for the string.
    e.record(84, {0, 0, 100, 100, 1, bits(1), bits(1), 10, 20, 2, 76, 0, 0, 0, 0, 0, 0}, text);
    const LoadResult loaded = decodePicture(carrying(e.bytes(100, 100)), qRgb(255, 255, 255));
    ASSERT_EQ(loaded.error, errors::Code::None);
    int ink = 0;
    // Dark pixels are counted in a box around the text instead of matching glyph shapes, so a
    // substituted font does not break the test.
    for (int y = 20; y < 70; ++y)
        for (int x = 10; x < 90; ++x) ink += qGray(loaded.image.pixel(x, y)) < 64;
    EXPECT_GT(ink, 100);
    EXPECT_EQ(loaded.image.pixel(5, 90) | 0xFF000000u, kWhite);
}

}  // namespace
}  // namespace platform::pictures
