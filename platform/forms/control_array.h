// A control array: buttons that share one handler and are told apart by their index,
// the number the form gives each of them (idClicked(index) is the shared handler).
#pragma once

#include <QButtonGroup>

class QAbstractButton;

namespace platform::forms {

enum class Exclusive { No, Yes };

class ControlArray : public QButtonGroup {
    Q_OBJECT
public:
    explicit ControlArray(QObject* parent, Exclusive exclusive = Exclusive::No);

    void add(int index, QAbstractButton* button) { addButton(button, index); }
    QAbstractButton* operator[](int index) const { return button(index); }
};

}  // namespace platform::forms
