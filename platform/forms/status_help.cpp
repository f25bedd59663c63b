/*
 * Routes help text to a sink and opens the help file on F1. One event filter serves the window and
 * each listed control: focus and mouse events look up a table row and send its text to the sink,
 * while F1 climbs from the focused widget to a context number. After the constructor the table's
 * control pointers are only compared, not followed.
 */
#include "status_help.h"

#include "platform/forms/help.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace platform::forms {

namespace {
// A Both row answers to Focus and to Mouse. Callers ask for one of these two, so a Never row
// matches nothing.
bool covers(HelpOn on, HelpOn when) { return on == when || (on == HelpOn::Both && when != HelpOn::Never); }

// A list reports the mouse through its viewport: the viewport stands for the list.
const QObject* controlOf(const QObject* watched) {
    const auto* w = qobject_cast<const QWidget*>(watched);
    if (w && w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            area && area->viewport() == w)
            return area;
    }
    return watched;
}
}  // namespace

bool isOwnMouseMove(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    const auto* move = static_cast<QMouseEvent*>(event);
    return w->childAt(move->position().toPoint()) == nullptr;
}

StatusHelp::StatusHelp(QWidget* window, std::vector<HelpEntry> table, HelpSink sink, QString helpFile,
                       int windowContext)
    : QObject(window), window_(window), table_(std::move(table)), sink_(std::move(sink)),
      helpFile_(std::move(helpFile)), windowContext_(windowContext) {
    window_->installEventFilter(this);
    for (const auto& e : table_) {
        e.control->installEventFilter(this);
        const bool mouse = covers(e.on, HelpOn::Mouse);
        if (mouse) e.control->setMouseTracking(true);
        // Focus arrives at the area itself but mouse moves at its viewport, so both need the
        // filter.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(e.control)) {
            area->viewport()->installEventFilter(this);
            if (mouse) area->viewport()->setMouseTracking(true);
        }
    }
}

const HelpEntry* StatusHelp::entryFor(const QObject* watched, HelpOn when) const {
    const QObject* control = controlOf(watched);
    // The first matching row wins, so one control may have a Focus row and a separate Mouse row
    // with different texts.
    for (const auto& e : table_)
        if (e.control == control && covers(e.on, when)) return &e;
    return nullptr;
}

int StatusHelp::contextFor(const QWidget* focus) const {
    for (const QWidget* w = focus; w && w != window_; w = w->parentWidget()) {
        // A row with context 0 does not end the climb: a field with 0 inside a group with 12 gives
        // 12.
        for (const auto& e : table_)
            if (e.control == w && e.context != 0) return e.context;
    }
    return windowContext_;
}

void StatusHelp::showHelp() const { ShowHelp(helpFile_, contextFor(window_->focusWidget())); }

bool StatusHelp::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        if (const auto* e = entryFor(watched, HelpOn::Focus)) sink_(e->text);
        break;
    case QEvent::MouseMove:
        if (!isOwnMouseMove(watched, event)) break;
        if (const auto* e = entryFor(watched, HelpOn::Mouse)) sink_(e->text);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            showHelp();
            // Consuming the key keeps it from passing up to a parent that is filtered too, which
            // would open the help again.
            return true;
        }
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform::forms
