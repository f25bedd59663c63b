// Overlay text: positions, shadows, and the steps that fail and leave things as they were.
#include "saver/show/overlay_text.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace morlo::show;

namespace {

constexpr int W = 400, H = 300;
const QString kFont = QStringLiteral("DejaVu Sans");

// The order of the fields is fixed: text, font, colour, size, position, left, top. The size is 20
// here, the same as in expectedBox, so that the boxes can be compared.
QStringList record(const QString& text, const QString& colour, const QString& position, const QString& left = {},
                   const QString& top = {}) {
    return {text, kFont, colour, QStringLiteral("20"), position, left, top};
}

// Bounding box of the pixels of one colour.
QRect boxOf(const QImage& img, QRgb colour) {
    // A null rectangle united with another gives the other, so the box grows from nothing and
    // stays empty if no pixel matches. The match is exact, so blended edge pixels do not count.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) r |= QRect(x, y, 1, 1);
    return r;
}

// The text's own box: where it lands when printed at the origin, moved to (x, y).
QRect expectedBox(const QString& text, double x, double y) {
    // Ink need not begin exactly at the print position, so the box is measured from a real print
    // instead of worked out. Halves round away from zero: a text 75 wide, centred in 400, starts
    // at 162.5 and is expected at 163.
    PrintSurface probe(W, H, kFont, 20);
    probe.setForeColor(qRgb(255, 255, 255));
    probe.CurrentX = 0;
    probe.CurrentY = 0;
    probe.print(text);
    return boxOf(probe.image(), qRgb(255, 255, 255)).translated(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

TEST(DrawOverlay, PlacesTheTextByPosition) {
    const QString text = QStringLiteral("Morlo");
    PrintSurface measure(W, H, kFont, 20);
    const int TW = measure.textWidth(text), TH = measure.textHeight(text);
    struct Case {
        const char* position;
        double x, y;
    };
    // Positions match by case: "center" is not "Center" and, like an empty one, leaves the text at
    // the origin.
    const Case cases[] = {
        {"Center", W / 2.0 - TW / 2.0, H / 2.0 - TH / 2.0},
        {"Top", W / 2.0 - TW / 2.0, 0},
        {"Bottom", W / 2.0 - TW / 2.0, static_cast<double>(H - TH)},
        {"Custom", 100, 50},
        {"center", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // Starts with another font and size, so the boxes agree only if the record's font is put
        // to use.
        PrintSurface s(W, H, QStringLiteral("Studio"), 18);
        // Every case passes left and top, but only "Custom" uses them. "50abc" counts as 50, its
        // leading number.
        DrawOverlay(s, record(text, QStringLiteral("16777215"), QString::fromLatin1(c.position), "100", "50abc"),
                    false);
        EXPECT_EQ(boxOf(s.image(), qRgb(255, 255, 255)), expectedBox(text, c.x, c.y));
    }
}

TEST(DrawOverlay, ShadowsFallAtThreeThreeGreyAndTwoOneBlack) {
    const QString text = QStringLiteral("I");
    PrintSurface s(W, H, kFont, 20);
    // A white ground shows the black shadow too.
    s.image().fill(qRgb(255, 255, 255));
    // Colour 255 comes out as pure red: the lowest byte of the number is the red part.
    DrawOverlay(s, record(text, QString::number(255), QStringLiteral("Custom"), "40", "40"), true);
    const QRect red = boxOf(s.image(), qRgb(255, 0, 0));
    const QRect grey = boxOf(s.image(), qRgb(128, 128, 128));
    const QRect black = boxOf(s.image(), qRgb(0, 0, 0));
    const QRect own = expectedBox(text, 40, 40);
    // The whole red box is there, so the text lies on top of its shadows.
    EXPECT_EQ(red, own);
    // Only the far corners are compared, because the text covers part of each shadow. If the text
    // ends at (45, 60), grey ends at (48, 63) and black at (47, 61).
    EXPECT_EQ(grey.bottomRight(), own.bottomRight() + QPoint(3, 3));
    EXPECT_EQ(black.bottomRight(), own.bottomRight() + QPoint(2, 1));
}

TEST(DrawOverlay, AColourThatIsNoNumberKeepsTheColourBefore) {
    // Numbers beyond any colour value are no colour either (and no conversion overflows).
    for (const char* colour : {"red", "1e300", "-1e300", "inf", "nan"}) {
        SCOPED_TRACE(colour);
        PrintSurface s(W, H, kFont, 20);
        // Green is set beforehand, so any green pixel shows that the text was drawn in the earlier
        // colour.
        s.setForeColor(qRgb(0, 255, 0));
        DrawOverlay(s, record(QStringLiteral("Hi"), QString::fromLatin1(colour), QStringLiteral("Top")), false);
        EXPECT_FALSE(boxOf(s.image(), qRgb(0, 255, 0)).isEmpty());
    }

    PrintSurface shadowed(W, H, kFont, 20);
    shadowed.image().fill(qRgb(255, 255, 255));
    // With shadows on, the colour before the text's own is the black of the last shadow, so that
    // is what remains.
    DrawOverlay(shadowed, record(QStringLiteral("Hi"), QStringLiteral("red"), QStringLiteral("Top")), true);
    EXPECT_EQ(shadowed.foreColor(), qRgb(0, 0, 0));
}

TEST(DrawOverlay, EmptyTextDrawsNothingAndBadSizesKeepTheFont) {
    PrintSurface s(W, H, kFont, 20);
    // Shadows are on, so their grey is looked for as well as the text's white.
    DrawOverlay(s, {QString(), kFont, "16777215", "20", "Center", "", ""}, true);
    EXPECT_TRUE(boxOf(s.image(), qRgb(255, 255, 255)).isEmpty());
    EXPECT_TRUE(boxOf(s.image(), qRgb(128, 128, 128)).isEmpty());

    // The same surface serves all four sizes, so a font change by one would also show in the next.
    // The empty font name must keep the family just as the bad size keeps the 20 points.
    for (const char* size : {"abc", "0", "-4", ""}) {
        DrawOverlay(s, {QStringLiteral("x"), QString(), "0", QString::fromLatin1(size), "Top", "", ""}, false);
        EXPECT_EQ(s.font().pointSizeF(), 20);
        EXPECT_EQ(s.font().family(), kFont);
    }
}

TEST(DrawOverlay, TheSecondDrawingLandsOnTheFirst) {
    // The two surfaces start with different fonts, and neither may influence the result.
    PrintSurface a(W, H, QStringLiteral("Studio"), 18), b(W, H, QStringLiteral("MS Sans Serif"), 13.5);
    const QStringList r = {QStringLiteral("Twice"), QStringLiteral("Liberation Serif"), "65535", "24", "Bottom", "", ""};
    DrawOverlay(a, r, true);
    DrawOverlay(b, r, true);
    // Blended edges would grow stronger with a second pass over the first, and a shifted position
    // would double the text; either makes the images differ.
    DrawOverlay(b, r, true);
    EXPECT_EQ(a.image(), b.image());
}

}  // namespace
