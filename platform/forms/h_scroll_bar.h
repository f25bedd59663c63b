// The form run time's horizontal scroll bar: Left and Up step the value down, Right and
// Down step it up, Page Up pages down and Page Down pages up, as its arrows do.
#pragma once

#include <QScrollBar>

namespace platform::forms {

class HScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit HScrollBar(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace platform::forms
