// The 3-D panel of the dialogs: a filled area with an outer and an inner bevel and an
// optional caption. One class serves as frame, captioned group, caption label,
// status frame and button holder; the kind only picks the defaults.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace platform::forms {

enum class PanelKind { Frame, Group, Caption, Status, Buttons };
enum class Bevel { None, Inset, Raised };

class Panel3D : public QWidget {
    Q_OBJECT
public:
    explicit Panel3D(PanelKind kind, QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // Where the caption sits inside the bevels (Qt::AlignTop | Qt::AlignHCenter...).
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    // Bevel widths in pixels; the inner bevel sits one pixel inside the outer one.
    void setBevel(Bevel outer, Bevel inner = Bevel::None, int width = 1);
    Bevel outerBevel() const { return outer_; }
    void setFill(const QColor& fill);
    QColor fill() const { return fill_; }
    void setCaptionColour(const QColor& colour);
    // A dotted outline round the caption, for a group whose control has the focus.
    void setFocusCue(bool on);
    bool focusCue() const { return focusCue_; }

    // The area inside both bevels, in the panel's pixels.
    QRect innerRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignTop | Qt::AlignHCenter;
    Bevel outer_ = Bevel::Raised;
    Bevel inner_ = Bevel::None;
    int bevelWidth_ = 1;
    QColor fill_;
    QColor captionColour_{Qt::black};
    bool focusCue_ = false;
};

}  // namespace platform::forms
