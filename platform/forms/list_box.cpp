/*
 * Turns Qt's row, mouse and focus events into Click, DblClick and rightPress. Click has two
 * sources: currentRowChanged for a newly current row, and mousePressEvent for a press on the row
 * that was current already. The other overrides keep focus changes and Ctrl from disturbing the
 * selection.
 */
#include "list_box.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QToolTip>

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
    // The base class never sees a right press, so it cannot move the current row. The event's
    // position is relative to the viewport and is mapped to the list box.
    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        emit rightPress(viewport()->mapTo(this, event->position().toPoint()));
        return;
    }
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    // A press that changes the row has already emitted Click through currentRowChanged; this adds
    // it for an unchanged row. itemAt() rules out a press on the empty space below the rows.
    if (event->button() == Qt::LeftButton && before >= 0 && currentRow() == before &&
        itemAt(event->position().toPoint()) == item(before))
        emit Click();
}

void ListBox::focusInEvent(QFocusEvent* event) {
    const bool none = currentRow() < 0;
    {
        // The base class may make the first row current when focus arrives. The signals are
        // blocked so that neither this nor the clearing that follows is reported.
        const QSignalBlocker quiet(this);
        QListWidget::focusInEvent(event);
        if (none) selectionModel()->clear();
    }
    viewport()->update();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    const auto flags = QListWidget::selectionCommand(index, event);
    // Toggle and Deselect could leave the current row unselected, so both become a plain selection
    // of that row.
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) return QItemSelectionModel::ClearAndSelect;
    return flags;
}

bool ListBox::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QListWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Compares the width the delegate wants with the visible one: a row needing 300 pixels in a
    // viewport of 200 counts as cut.
    const bool cut = index.isValid() && itemDelegate(index)->sizeHint(option, index).width() > viewport()->width();
    if (cut)
        QToolTip::showText(help->globalPos(), index.data(Qt::DisplayRole).toString(), viewport(), visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit DblClick();
}

}  // namespace platform::forms
