// Metafiles: the fixtures against their reference renderings, natural sizes from both
// kinds of header, and one small hand-made metafile per record family, checked at a
// few places of the 100 x 100 picture (one logical unit to a pixel, over white).
#include "picture_test_support.h"
#include "platform/pictures/picture_loader.h"

#include <QDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace platform::pictures {
namespace {

using errors::Code;
using namespace testing;

// White doubles as the page: the record test passes it as the background, so a spot that must stay
// unpainted is expected to be kWhite.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kGreen = 0xFF00FF00;
constexpr QRgb kBlue = 0xFF0000FF;

// Each metafile is paired by name with a PNG in the reference subfolder; completeBaseName drops
// only the last suffix, so a.b.wmf looks for a.b.png. Sizes must agree exactly before the pixels
// are compared.
TEST(WmfFixtures, MatchTheirReferences) {
    if (sharedFixtures().isEmpty()) GTEST_SKIP() << "shared fixtures missing";
    const QDir dir(sharedFixtures() + "/wmf");
    const QStringList files = dir.entryList({"*.wmf"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QImage reference(dir.filePath("reference/" + QFileInfo(name).completeBaseName() + ".png"));
        ASSERT_FALSE(reference.isNull());
        // The same white goes to the loader and to compare(), so an untouched part of the metafile
        // and a transparent part of the reference come out alike.
        const LoadResult loaded = LoadPicture(dir.filePath(name), qRgb(255, 255, 255));
        ASSERT_EQ(loaded.error, Code::None);
        ASSERT_EQ(loaded.image.size(), reference.size());
        EXPECT_EQ(loaded.image.format(), QImage::Format_RGB32);
        const Difference d = compare(loaded.image, reference, qRgb(255, 255, 255));
        // Only the mean is bounded, at 10 of 255 per channel, so glyph edges and smoothing may
        // differ locally as long as the picture as a whole agrees. The figure is also recorded for
        // the test report.
        EXPECT_LE(d.meanAbsolute, 10.0);
        RecordProperty(name.toStdString(), std::to_string(d.meanAbsolute));
    }
}

// A placeable box is converted to pixels at 96 per inch: 2880 units at 1440 per inch are 2 inches,
// so 192 pixels. A unit count of 0 must give the same size as 1440. An empty box falls back to the
// window extent, still scaled by the header's units, so 1440 x 720 becomes 96 x 48. Without a
// placeable header the extent counts as pixels and its sign is dropped.
TEST(WmfSize, ComesFromTheHeaderOrTheWindowExtent) {
    struct Case {
        const char* what;
        QByteArray file;
        QSize size;
    };
    // The record stores y before x, hence the swap. The lambda returns the builder by value:
    // record() hands back a reference to a temporary, and the deduced return type copies it before
    // that temporary dies.
    const auto extent = [](int x, int y) { return MetafileBuilder().record(0x020C, {y, x}); };
    const std::vector<Case> cases{
        {"placeable, 1440 per inch", MetafileBuilder().placeable(2880, 1440, 1440), {192, 96}},
        {"placeable, 96 per inch", MetafileBuilder().placeable(600, 450, 96), {600, 450}},
        {"placeable, units per inch unset", MetafileBuilder().placeable(2880, 1440, 0), {192, 96}},
        {"placeable, empty box", extent(1440, 720).placeable(0, 0, 1440), {96, 48}},
        {"plain, window extent", extent(300, 200).plain(), {300, 200}},
        {"plain, y-up window extent", extent(300, -200).plain(), {300, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LoadResult loaded = decodePicture(c.file);
        ASSERT_EQ(loaded.error, Code::None);
        EXPECT_EQ(loaded.image.size(), c.size);
    }
    // 32767 units at 1 per inch would be 32767 * 96 = 3145632 pixels a side, so the size has to be
    // refused with a code before an image of it is made.
    EXPECT_EQ(decodePicture(MetafileBuilder().placeable(32767, 32767, 1)).error, Code::OutOfMemory);
}

// The pieces the record cases are made of.
QByteArray latin(const char* text) { return QByteArray(text); }

// Only creates the object; drawing uses it after select(). The colour takes two words, low one
// first, between the style and the hatch. The defaults give a solid brush.
void brush(MetafileBuilder& m, QRgb colour, int style = 0, int hatch = 0) {
    m.record(0x02FC, {style, colourLow(colour), colourHigh(colour), hatch});
}
// The width is a point of two words of which the second is left 0. Style 5 is the null pen, which
// draws no outline.
void pen(MetafileBuilder& m, QRgb colour, int width, int style = 0) {
    m.record(0x02FA, {style, width, 0, colourLow(colour), colourHigh(colour)});
}
// The index is the object's slot in the metafile's table. Slots are filled in order of creation,
// with brushes, pens, fonts and palettes sharing one count.
void select(MetafileBuilder& m, int index) { m.record(0x012D, {index}); }
// Metafile records hold the call's arguments last to first, so the box goes out as bottom, right,
// top, left. The numbers in the cases below read backwards for the same reason.
void rectangle(MetafileBuilder& m, int l, int t, int r, int b) { m.record(0x041B, {b, r, t, l}); }
// A solid brush (object 0) and no pen (object 1), selected.
void fill(MetafileBuilder& m, QRgb colour) {
    // The fixed numbers 0 and 1 are right only when nothing was created earlier in the metafile,
    // so call this before making other objects. The next object created after it is number 2,
    // which the SAVEDC case relies on.
    brush(m, colour);
    select(m, 0);
    pen(m, 0, 0, 5);
    select(m, 1);
}
// Nine words of numeric fields come before the face name, with 400 as the normal weight. The name
// field is 32 bytes, so the name is padded with zeros to that length.
void font(MetafileBuilder& m, int height, const char* face = "Liberation Sans") {
    QByteArray name(face);
    name.resize(32, '\0');
    m.record(0x02FB, {height, 0, 0, 0, 400, 0, 0, 0, 0}, name);
}
// Here the string sits between the count and the position, so y and x have to go into the tail
// behind the characters.
void textOut(MetafileBuilder& m, int x, int y, const char* text) {
    QByteArray tail(text);
    // Records are made of 16-bit words, so an odd string gets one filler byte to keep y and x on a
    // word boundary. The count written below is that of the text without the filler: "abc" takes 4
    // bytes but counts 3.
    if (tail.size() % 2) tail.append('\0');
    put16(tail, y);
    put16(tail, x);
    m.record(0x0521, {static_cast<int>(qstrlen(text))}, tail);
}
// A 24-bit DIB of `width` x `height`, rows given top first.
QByteArray dib(int width, int height, const std::vector<QRgb>& topFirst) {
    // A positive height means the rows are stored bottom row first, so the loop runs from height -
    // 1 down to 0 while the caller's list stays in reading order.
    QByteArray out = infoHeader(width, height, 24, 0);
    for (int y = height - 1; y >= 0; --y) {
        QByteArray row;
        for (int x = 0; x < width; ++x) {
            const QRgb c = topFirst[static_cast<std::size_t>(y * width + x)];
            row.append(static_cast<char>(qBlue(c)));
            row.append(static_cast<char>(qGreen(c)));
            row.append(static_cast<char>(qRed(c)));
        }
        // Rows of a DIB are padded to a multiple of 4 bytes: two pixels take 6 bytes and become 8,
        // one pixel takes 3 and becomes 4.
        row.resize((row.size() + 3) / 4 * 4, '\0');
        out += row;
    }
    return out;
}
// The raster operation is split into two words, low one first, and the rest runs last argument to
// first: source height and width, source y and x, then destination height, width, y and x. The
// source offset is fixed at 0,0. The DIB with its header follows as raw bytes.
void stretchDib(MetafileBuilder& m, std::uint32_t rop, int x, int y, int w, int h, const QByteArray& bits, int srcW,
                int srcH) {
    m.record(0x0F43, {static_cast<int>(rop & 0xFFFF), static_cast<int>(rop >> 16), 0, srcH, srcW, 0, 0, h, w, y, x},
             bits);
}
// Steps of 144 degrees join every second corner of a regular pentagon, starting at the top point
// (50, 5). The outline crosses itself and runs twice round the middle, so alternate fill leaves
// the middle open and winding fill paints it.
QPolygon pentagram() {
    QPolygon star;
    for (int k = 0; k < 5; ++k) {
        const double a = (-90 + 144 * k) * M_PI / 180;
        star << QPoint(static_cast<int>(std::lround(50 + 45 * std::cos(a))),
                       static_cast<int>(std::lround(50 + 45 * std::sin(a))));
    }
    return star;
}
// Points are stored x before y, unlike the reversed arguments of the other records, and the point
// count comes first.
void polygon(MetafileBuilder& m, const QPolygon& points) {
    QByteArray tail;
    for (const QPoint& p : points) {
        put16(tail, p.x());
        put16(tail, p.y());
    }
    m.record(0x0324, {static_cast<int>(points.size())}, tail);
}

// What a part of the picture must look like.
enum class Look { All, Some, None };
// With All, each pixel of the area must match the colour; with Some, at least one; with None, not
// a single one. Some and None suit text and hatching, whose exact pixels are not fixed.
struct Expect {
    QRect area;
    QRgb colour;
    Look look = Look::All;
};

// Compares channel by channel and ignores alpha, so a pixel fails as soon as one channel is off by
// more than the tolerance.
bool near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The build function only adds records; the header is put on by the test that runs the case. The
// name appears in the failure trace.
struct RecordCase {
    const char* name;
    std::function<void(MetafileBuilder&)> build;
    std::vector<Expect> expect;
};

// The checked areas stay a few pixels away from the shapes' edges, so smoothing or a rounding
// difference of a pixel at an edge does not decide a case.
std::vector<RecordCase> recordCases() {
    const QRect centre(45, 45, 10, 10);
    return {
        {"RECTANGLE",
         [](auto& m) {
             fill(m, kRed);
             rectangle(m, 10, 10, 90, 90);
         },
         {{centre, kRed}, {QRect(0, 0, 8, 8), kWhite}, {QRect(93, 40, 7, 20), kWhite}}},
        {"ELLIPSE",
         [](auto& m) {
             fill(m, kBlue);
             // The corner area still lies outside the ellipse: its innermost pixel (17, 17) is
             // about 47 from the centre (50, 50), and the radius is 40. A plain rectangle drawn
             // instead would fail there.
             m.record(0x0418, {90, 90, 10, 10});
         },
         {{centre, kBlue}, {QRect(12, 12, 6, 6), kWhite}, {QRect(48, 12, 4, 4), kBlue}}},
        {"ROUNDRECT",
         [](auto& m) {
             fill(m, kGreen);
             // The first two words are the height and width of the corner ellipse, so the corners
             // have a radius of 30.
             m.record(0x061C, {60, 60, 90, 90, 10, 10});
         },
         {{centre, kGreen}, {QRect(11, 11, 5, 5), kWhite}, {QRect(45, 11, 10, 4), kGreen}}},
        {"PIE",
         [](auto& m) {
             fill(m, kRed);
             // Read backwards, the box is followed by the start point (90, 50) and the end point
             // (50, 10). The arc runs counter-clockwise from the right to the top, so only the
             // upper right quarter is filled; swapped points would fill the other three.
             m.record(0x081A, {10, 50, 50, 90, 90, 90, 10, 10});
         },
         {{QRect(62, 25, 10, 10), kRed}, {QRect(25, 25, 10, 10), kWhite}, {QRect(62, 62, 10, 10), kWhite}}},
        {"CHORD",
         [](auto& m) {
             fill(m, kRed);
             // From (90, 50) counter-clockwise to (10, 50) is the upper half of the circle, closed
             // by a straight line.
             m.record(0x0830, {50, 10, 50, 90, 90, 90, 10, 10});
         },
         {{QRect(40, 20, 20, 20), kRed}, {QRect(40, 60, 20, 20), kWhite}}},
        {"ARC",
         [](auto& m) {
             // A red brush is selected on purpose: an arc has no inside, so the centre must stay
             // white. The points are those of the chord case, so the lower half stays empty too.
             brush(m, kRed);
             select(m, 0);
             pen(m, kBlue, 6);
             select(m, 1);
             m.record(0x0817, {50, 10, 50, 90, 90, 90, 10, 10});
         },
         {{QRect(48, 9, 4, 2), kBlue}, {centre, kWhite}, {QRect(40, 80, 20, 20), kWhite}}},
        {"MOVETO/LINETO",
         [](auto& m) {
             pen(m, kBlue, 4);
             select(m, 0);
             // Both records hold y first: the line goes from (10, 50) to (90, 50).
             m.record(0x0214, {50, 10});
             m.record(0x0213, {50, 90});
         },
         {{QRect(20, 49, 60, 2), kBlue}, {QRect(20, 40, 60, 5), kWhite}}},
        {"SETPIXEL",
         [](auto& m) {
             // The position is y = 30, x = 20. The neighbours to the right and below are checked
             // so that neither a larger dot nor swapped coordinates can pass.
             m.record(0x041F, {colourLow(kRed), colourHigh(kRed), 30, 20});
         },
         {{QRect(20, 30, 1, 1), kRed}, {QRect(21, 30, 1, 1), kWhite}, {QRect(20, 31, 1, 1), kWhite}}},
        {"TEXTOUT, left top",
         [](auto& m) {
             font(m, -40);
             m.record(0x0102, {1});
             textOut(m, 50, 30, "MM");
         },
         {{QRect(50, 30, 50, 45), kBlack, Look::Some}, {QRect(0, 0, 47, 100), kBlack, Look::None}}},
        {"TEXTOUT, right bottom",
         [](auto& m) {
             font(m, -40);
             // Right and bottom alignment put the reference point (50, 60) at the lower right
             // corner of the text, so ink may appear only to the left of it and above it.
             m.record(0x012E, {2 | 8});
             textOut(m, 50, 60, "MM");
         },
         {{QRect(0, 20, 50, 40), kBlack, Look::Some},
          {QRect(53, 0, 47, 100), kBlack, Look::None},
          {QRect(0, 63, 100, 37), kBlack, Look::None}}},
        {"TEXTOUT, centre baseline",
         [](auto& m) {
             font(m, -40);
             // Centred on x = 50 there must be ink on both sides, and since M has no descender
             // nothing may show below the baseline at y = 50.
             m.record(0x012E, {6 | 24});
             textOut(m, 50, 50, "MM");
         },
         {{QRect(15, 20, 34, 29), kBlack, Look::Some},
          {QRect(51, 20, 34, 29), kBlack, Look::Some},
          {QRect(0, 53, 100, 47), kBlack, Look::None}}},
        {"EXTTEXTOUT, opaque box",
         [](auto& m) {
             font(m, -20);
             m.record(0x0201, {colourLow(kGreen), colourHigh(kGreen)});
             // After y, x and the count comes the option word, 2 for an opaque box, and then the
             // box itself in left, top, right, bottom order, not reversed. The green area lies in
             // the box but away from the letter.
             m.record(0x0A32, {10, 10, 1, 2, 5, 5, 95, 30}, latin("i"));
         },
         {{QRect(60, 20, 30, 8), kGreen}, {centre, kWhite}}},
        {"EXTTEXTOUT, clipped, advances",
         [](auto& m) {
             font(m, -40);
             m.record(0x0102, {1});
             QByteArray tail("MMMMMM");
             for (int i = 0; i < 6; ++i) put16(tail, 16);
             // Option 4 clips to the box, here x from 0 to 30. The six advances of 16 follow the
             // string and would carry the text to x = 96, so the empty area to the right shows
             // that the clipping works.
             m.record(0x0A32, {30, 0, 6, 4, 0, 0, 30, 100}, tail);
         },
         {{QRect(0, 30, 30, 45), kBlack, Look::Some}, {QRect(31, 0, 69, 100), kBlack, Look::None}}},
        {"STRETCHDIB",
         [](auto& m) {
             // Each source pixel grows to 40 x 40, and the four colours differ, so a picture drawn
             // upside down or mirrored fails.
             stretchDib(m, 0x00CC0020, 10, 10, 80, 80, dib(2, 2, {kBlue, kWhite, kRed, kGreen}), 2, 2);
         },
         {{QRect(20, 20, 15, 15), kBlue},
          {QRect(65, 20, 15, 15), kWhite},
          {QRect(20, 65, 15, 15), kRed},
          {QRect(65, 65, 15, 15), kGreen},
          {QRect(0, 0, 8, 100), kWhite}}},
        {"transparent bitmap as mask and colours",
         [](auto& m) {
             // Taken one by one, the two raster operations would give 255 | 128 = 255 and then 255
             // & 0 = 0, black. The expected 127 comes out only when the pair is understood as one
             // picture: a half-strength mask, then black as its colour, over white.
             stretchDib(m, 0x00EE0086, 0, 0, 100, 100, dib(1, 1, {qRgb(128, 128, 128)}), 1, 1);
             stretchDib(m, 0x008800C6, 0, 0, 100, 100, dib(1, 1, {kBlack}), 1, 1);
         },
         {{centre, qRgb(127, 127, 127)}}},
        {"palette",
         [](auto& m) {
             // The second palette entry is 0x8000, 0x00FF in words, which is red 0, green 128,
             // blue 255. The brush below names it by index: a high word of 0x0100 marks the low
             // word, 1, as a palette index instead of a colour.
             m.record(0x00F7, {0x0300, 2, colourLow(kRed), colourHigh(kRed), 0x8000, 0xFF});
             m.record(0x0234, {0});
             m.record(0x0035, {});
             m.record(0x02FC, {0, 1, 0x0100, 0});
             // The palette took slot 0, so the brush is object 1 and the pen object 2; fill()
             // cannot be used here.
             select(m, 1);
             pen(m, 0, 0, 5);
             select(m, 2);
             rectangle(m, 10, 10, 90, 90);
         },
         {{centre, qRgb(0, 128, 255)}}},
        {"INTERSECTCLIPRECT",
         [](auto& m) {
             fill(m, kRed);
             // The clip keeps x from 0 to 50, so a rectangle over the whole picture shows in the
             // left half only.
             m.record(0x0416, {100, 50, 0, 0});
             rectangle(m, 0, 0, 100, 100);
         },
         {{QRect(10, 10, 35, 80), kRed}, {QRect(55, 10, 35, 80), kWhite}}},
        {"EXCLUDECLIPRECT",
         [](auto& m) {
             fill(m, kRed);
             m.record(0x0415, {60, 60, 40, 40});
             rectangle(m, 0, 0, 100, 100);
         },
         {{QRect(42, 42, 16, 16), kWhite}, {QRect(10, 10, 25, 25), kRed}}},
        {"SAVEDC/RESTOREDC",
         [](auto& m) {
             fill(m, kRed);
             m.record(0x001E, {});
             brush(m, kBlue);
             select(m, 2);
             m.record(0x0416, {100, 50, 0, 0});
             // -1 returns to the most recent save. The rectangle drawn afterwards tests both parts
             // of the state: blue would mean the brush was not restored, and a white right half
             // that the clip was not.
             m.record(0x0127, {-1});
             rectangle(m, 0, 0, 100, 100);
         },
         {{QRect(10, 10, 80, 80), kRed}}},
        {"unknown record",
         [](auto& m) {
             fill(m, kRed);
             // A function number the player does not know must be passed over by its length, so
             // that the rectangle after it is still found and drawn.
             m.record(0x0999, {1, 2, 3});
             rectangle(m, 10, 10, 90, 90);
         },
         {{centre, kRed}}},
        {"hatched brush, opaque background",
         [](auto& m) {
             // Style 2 is a hatched brush and hatch 4 the upright cross. No background mode is
             // set, so the default opaque one applies and the gaps take the green background
             // colour, leaving no white.
             brush(m, kBlack, 2, 4);
             select(m, 0);
             pen(m, 0, 0, 5);
             select(m, 1);
             m.record(0x0201, {colourLow(kGreen), colourHigh(kGreen)});
             rectangle(m, 10, 10, 90, 90);
         },
         {{QRect(20, 20, 60, 60), kBlack, Look::Some},
          {QRect(20, 20, 60, 60), kGreen, Look::Some},
          {QRect(20, 20, 60, 60), kWhite, Look::None}}},
        {"DIB pattern brush",
         [](auto& m) {
             // One bit per pixel, with red as colour 0 and blue as colour 1. Each row is the byte
             // 0x0F and three bytes of padding: four red pixels, then four blue. Tiled from x = 0,
             // columns 16 to 19 are red and 20 to 23 blue, which is where the two areas look.
             QByteArray bits = infoHeader(8, 8, 1, 0);
             for (QRgb c : {kRed, kBlue}) put32(bits, c & 0xFFFFFF);
             for (int y = 0; y < 8; ++y) put32(bits, 0x0F);
             m.record(0x0142, {5, 0}, bits);
             select(m, 0);
             pen(m, 0, 0, 5);
             select(m, 1);
             rectangle(m, 0, 0, 100, 100);
         },
         {{QRect(17, 40, 2, 20), kRed}, {QRect(21, 40, 2, 20), kBlue}}},
        {"window origin and extent",
         [](auto& m) {
             m.record(0x020B, {0, 0});
             // 1000 logical units span the 100 pixels, so the rectangle from 100 to 900 lands on
             // 10 to 90.
             m.record(0x020C, {1000, 1000});
             fill(m, kRed);
             rectangle(m, 100, 100, 900, 900);
         },
         {{centre, kRed}, {QRect(0, 0, 8, 8), kWhite}}},
        {"y-up window",
         [](auto& m) {
             m.record(0x0103, {8});
             // With origin y = 100 and extent y = -100, a logical y lands on row 100 - y. The
             // rectangle from 0 to 30 therefore covers rows 70 to 100, at the bottom of the
             // picture.
             m.record(0x020B, {100, 0});
             m.record(0x020C, {-100, 100});
             fill(m, kRed);
             rectangle(m, 0, 0, 100, 30);
         },
         {{QRect(10, 75, 80, 20), kRed}, {QRect(10, 5, 80, 20), kWhite}}},
        {"POLYGON, alternate fill",
         [](auto& m) {
             fill(m, kRed);
             polygon(m, pentagram());
         },
         {{QRect(47, 47, 6, 6), kWhite}, {QRect(49, 15, 2, 4), kRed}}},
        {"POLYGON, winding fill",
         [](auto& m) {
             fill(m, kRed);
             m.record(0x0106, {2});
             polygon(m, pentagram());
         },
         {{QRect(45, 45, 10, 10), kRed}}},
        {"POLYPOLYGON with a hole",
         [](auto& m) {
             fill(m, kRed);
             // The number of polygons is followed by the point count of each and then by all
             // points in one run. Both squares turn the same way, so the hole exists only under
             // the default alternate fill.
             QByteArray tail;
             put16(tail, 4);
             put16(tail, 4);
             for (const QPoint& p : {QPoint(10, 10), QPoint(90, 10), QPoint(90, 90), QPoint(10, 90), QPoint(30, 30),
                                     QPoint(70, 30), QPoint(70, 70), QPoint(30, 70)}) {
                 put16(tail, p.x());
                 put16(tail, p.y());
             }
             m.record(0x0538, {2}, tail);
         },
         {{centre, kWhite}, {QRect(15, 15, 10, 10), kRed}}},
    };
}

// Every case is framed as a 100 x 100 box at 96 units per inch, so one unit is one pixel and the
// areas can be read straight from the records.
TEST(WmfRecords, DrawWhatTheySay) {
    for (const auto& c : recordCases()) {
        SCOPED_TRACE(c.name);
        MetafileBuilder m;
        c.build(m);
        const LoadResult loaded = decodePicture(m.placeable(100, 100), qRgb(255, 255, 255));
        ASSERT_EQ(loaded.error, Code::None);
        for (const auto& e : c.expect) {
            int matching = 0;
            // All allows a difference of 3 per channel, enough for rounding. Some and None use 60,
            // so that smoothed, not quite pure pixels count as the colour as well, which makes
            // None the stricter test.
            for (int y = e.area.top(); y <= e.area.bottom(); ++y)
                for (int x = e.area.left(); x <= e.area.right(); ++x)
                    matching += near(loaded.image.pixel(x, y), e.colour, e.look == Look::All ? 3 : 60);
            const int all = e.area.width() * e.area.height();
            SCOPED_TRACE(QStringLiteral("area %1,%2 %3x%4: %5 of %6 pixels match")
                             .arg(e.area.x())
                             .arg(e.area.y())
                             .arg(e.area.width())
                             .arg(e.area.height())
                             .arg(matching)
                             .arg(all)
                             .toStdString());
            switch (e.look) {
                case Look::All:
                    EXPECT_EQ(matching, all);
                    break;
                case Look::Some:
                    EXPECT_GT(matching, 0);
                    break;
                case Look::None:
                    EXPECT_EQ(matching, 0);
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace platform::pictures
