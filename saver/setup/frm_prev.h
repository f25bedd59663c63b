// The picture preview: one picture file, sized and centred on a black screen the way
// the show sizes and centres it, until a click or a character key closes it.
// The picture is held in a drawing surface and shown by a small view at the centred
// place; a picture larger than the screen is cut on all sides.
#pragma once

#include "platform/draw/draw.h"
#include "saver/core/picture_options.h"

#include <QDialog>
#include <QString>

namespace morlo::setup {

class frmPrev : public QDialog {
    Q_OBJECT
public:
    // The picture options say which files load and how a picture is sized to the screen.
    explicit frmPrev(QString previewFile, QWidget* parent = nullptr, morlo::core::PictureOptions pictures = {});
    ~frmPrev() override;

    // The picture at its natural size; hidden while it loads.
    QWidget* Image1;

    // The picture holder (0 × 0 when nothing could be loaded).
    DrawSurface picture() const { return picture_; }

    // At every activation: loads the picture again and puts it in the middle.
    void Form_Activate();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString previewFile_;
    morlo::core::PictureOptions pictures_;
    DrawSurface picture_;
    bool pressed_ = false;
};

}  // namespace morlo::setup
