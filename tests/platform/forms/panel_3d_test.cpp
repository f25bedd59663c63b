// The 3-D panel as it paints: fill, bevels by kind, and the caption's place.
#include "platform/forms/colours.h"
#include "platform/forms/panel_3d.h"

#include <QImage>
#include <gtest/gtest.h>

namespace platform::forms {
namespace {

// Renders Panel3D widgets off screen with QWidget::grab and probes single pixels: corners for the
// bevel, the middle for the fill, and rows of black ink for the caption. The bevel and fill tests
// go through painted, whose 60 by 40 size their coordinates rely on; the caption test sizes its
// own panels.
QImage painted(Panel3D& p) {
    p.resize(60, 40);
    return p.grab().toImage();
}

TEST(Panel3D, KindsPaintTheirBevelAndFill) {
    struct Row {
        PanelKind kind;
        QColor topLeft;
        QColor bottomRight;
        QColor fill;
    };
    const Row rows[] = {
        {PanelKind::Frame, Qt::white, kDarkGrey, kDialogGrey},
        {PanelKind::Buttons, Qt::white, kDarkGrey, kDialogGrey},
        {PanelKind::Status, kDarkGrey, Qt::white, kLightCyan},
        {PanelKind::Caption, kDarkGrey, Qt::white, kDialogGrey},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        Panel3D p(row.kind);
        const QImage img = painted(p);
        EXPECT_EQ(img.pixelColor(0, 0), row.topLeft);
        EXPECT_EQ(img.pixelColor(59, 39), row.bottomRight);
        EXPECT_EQ(img.pixelColor(30, 20), row.fill);
    }
}

TEST(Panel3D, FillAndBevelCanBeChanged) {
    Panel3D p(PanelKind::Frame);
    p.setFill(Qt::red);
    p.setBevel(Bevel::Inset, Bevel::None, 3);
    const QImage img = painted(p);
    // Three pixels of inset bevel take columns and rows 0 to 2, so (2, 2) is still dark, (3, 3) is
    // the first fill pixel, and column 57 = 60 - 3 is already the light side. The inner rectangle
    // keeps 60 - 6 by 40 - 6.
    EXPECT_EQ(img.pixelColor(2, 2), kDarkGrey);
    EXPECT_EQ(img.pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(57, 37), QColor(Qt::white));
    EXPECT_EQ(p.innerRect(), QRect(3, 3, 54, 34));
}

TEST(Panel3D, CaptionStandsWhereItsAlignmentSays) {
    const auto inkRows = [](const QImage& img) {
        int first = -1, last = -1;
        for (int y = 3; y < img.height() - 3; ++y)
            for (int x = 3; x < img.width() - 3; ++x)
                if (img.pixelColor(x, y) == QColor(Qt::black)) {
                    if (first < 0) first = y;
                    last = y;
                }
        return std::pair{first, last};
    };
    Panel3D top(PanelKind::Group);
    top.setCaption(QStringLiteral("Mode"));
    Panel3D bottom(PanelKind::Group);
    bottom.setCaption(QStringLiteral("Mode"));
    bottom.setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    top.resize(100, 80);
    bottom.resize(100, 80);
    const auto [topFirst, topLast] = inkRows(top.grab().toImage());
    const auto [bottomFirst, bottomLast] = inkRows(bottom.grab().toImage());
    // Without ink both rows stay -1, which would satisfy the check on topLast, so ink has to be
    // proved first.
    ASSERT_GE(topFirst, 0);
    EXPECT_LT(topLast, 40);
    EXPECT_GT(bottomFirst, 40);
}

}  // namespace
}  // namespace platform::forms
