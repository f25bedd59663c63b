// A list box with the events of the form run time: Click whenever a row becomes
// selected (by the user or by the program) and on a click on the selected row,
// DblClick, and a right-button press that leaves the selection where it was.
#pragma once

#include <QListWidget>
#include <QPoint>
#include <QString>

namespace platform::forms {

class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    // The selected row, -1 for none.
    int ListIndex() const { return currentRow(); }
    void setListIndex(int row);
    int ListCount() const { return count(); }
    // Row i's text, empty outside the list.
    QString List(int i) const;
    void AddItem(const QString& text) { addItem(text); }
    void Clear() { clear(); }

signals:
    void Click();
    void DblClick();
    // Pixels relative to the list box.
    void rightPress(QPoint position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Taking the focus selects nothing: a list without a selection keeps none.
    void focusInEvent(QFocusEvent* event) override;
    // Ctrl+click or Ctrl+Space on the selected row keeps it selected: the selection
    // never goes while a row stays current.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    // A row too long for the list shows its whole text as a tooltip.
    bool viewportEvent(QEvent* event) override;
};

}  // namespace platform::forms
