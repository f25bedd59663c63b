#include "list_box.h"

#include <QItemSelectionModel>
#include <QMouseEvent>

namespace platform::forms {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) emit Click();
    });
}

void ListBox::setListIndex(int row) {
    if (row < 0 || row >= count()) {
        setCurrentRow(-1);
        clearSelection();
        return;
    }
    setCurrentRow(row);
}

QString ListBox::List(int i) const {
    const QListWidgetItem* it = item(i);
    return it ? it->text() : QString();
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        emit RightPress(viewport()->mapTo(this, event->position().toPoint()));
        return;
    }
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && before >= 0 && currentRow() == before &&
        itemAt(event->position().toPoint()) == item(before))
        emit Click();
}

void ListBox::focusInEvent(QFocusEvent* event) {
    const bool none = currentRow() < 0;
    {
        const QSignalBlocker quiet(this);
        QListWidget::focusInEvent(event);
        if (none) selectionModel()->clear();
    }
    viewport()->update();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit DblClick();
}

}  // namespace platform::forms
