// The overlay preview and its options window on the offscreen platform: pictures of one
// colour in the picture directory, overlay records set in memory, the preview opened on
// its own with a picture list of that directory, and readings of the preview's display.
#pragma once

#include "platform/forms/file_list_box.h"
#include "platform/forms/panel_3d.h"
#include "saver/setup/frm_overlay.h"
#include "saver/setup/frm_ovl_disp.h"
#include "setup_fixture.h"

namespace morlo::setup::testing {

constexpr QRgb kRed = qRgb(200, 40, 40);
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);
inline const QString kWhiteValue = QStringLiteral("16777215");

class OverlayTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        state_.settings.ShowType = QStringLiteral("Seq");
        state_.settings.UseOverlay = QStringLiteral("True");
        state_.settings.OverlayShadows = QStringLiteral("False");
    }

    void TearDown() override {
        preview_.reset();
        SetupTest::TearDown();
    }

    QString colouredPicture(const QString& name, int w, int h, QRgb colour) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = QDir(pictures_).filePath(name);
        EXPECT_TRUE(img.save(path, "BMP"));
        return path;
    }

    // Record k: text, white, in Arial 20 at `position`.
    void overlay(int k, const QString& text, const QString& position, const QString& left = {},
                 const QString& top = {}) {
        state_.tables.SlideOverlays.setRecord(
            k, {text, QStringLiteral("Arial"), kWhiteValue, QStringLiteral("20"), position, left, top});
    }

    QString field(int k, int j) const { return state_.tables.SlideOverlays.field(k, j); }

    frmOvlDisp& openPreview(int slide = 0) {
        EXPECT_EQ(files_.setPath(pictures_), platform::errors::Code::None);
        state_.CurSlide = slide;
        preview_ = std::make_unique<frmOvlDisp>(state_, files_);
        preview_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview_.get()));
        return *preview_;
    }

    QImage shown() const { return preview_->screen.image().copy(); }

    // Pixels of `colour` inside `area` of an image.
    static int count(const QImage& img, const QRect& area, QRgb colour) {
        int n = 0;
        const QRect r = area & img.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += img.pixel(x, y) == colour;
        return n;
    }

    // A user's double click: press, release, double click, release.
    static void doubleClick(QWidget* w, QPoint at) {
        QTest::mousePress(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
        QTest::mouseDClick(w, Qt::LeftButton, {}, at);
        QTest::mouseRelease(w, Qt::LeftButton, {}, at);
    }

    // Drags the label by the point `grip` inside it to `drop` on the display.
    void drag(QPoint grip, QPoint drop) {
        OverlayLabel* label = preview_->Label1;
        QWidget* display = preview_->Picture1.get();
        QTest::mousePress(label, Qt::LeftButton, {}, grip);
        const QPoint start = label->mapTo(display, grip);
        QTest::mouseMove(label, label->mapFrom(display, (start + drop) / 2));
        QTest::mouseRelease(label, Qt::LeftButton, {}, label->mapFrom(display, drop));
    }

    QString helpLine() const { return preview_->Panel3D1->caption(); }

    platform::forms::FileListBox files_{QStringLiteral("*.bmp;*.wmf")};
    std::unique_ptr<frmOvlDisp> preview_;
};

}  // namespace morlo::setup::testing
