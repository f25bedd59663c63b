// The overlay preview's text label: a caption in a font and a colour, exactly as large
// as its text measured the way the show measures it. It paints nothing of its own: the
// display it lies on prints it (printOn), so that the text has the show's own pixels.
#pragma once

#include "saver/show/print_surface.h"

#include <QFont>
#include <QRgb>
#include <QString>
#include <QWidget>

namespace morlo::setup {

class OverlayLabel : public QWidget {
public:
    explicit OverlayLabel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }

    // A value the show's surfaces refuse fails, changing nothing.
    bool setFontName(const QString& name);
    bool setFontSize(double points);
    const QFont& textFont() const { return face_.font(); }
    void setForeColor(QRgb colour) { face_.setForeColor(colour); }
    QRgb foreColor() const { return face_.foreColor(); }

    // Prints the caption on `surface` at the label's place, in its font and colour.
    void printOn(show::PrintSurface& surface) const;

private:
    void fitText();

    show::PrintSurface face_;  // holds font and colour and measures; no pixels
    QString caption_;
};

}  // namespace morlo::setup
