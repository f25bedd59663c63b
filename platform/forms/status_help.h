// Status-line help: each window declares one table of (control, help text, when,
// help context). A control getting the focus or the mouse moving over it writes its
// text into the window's sink; F1 anywhere in the window asks for help at the
// focused control's context, else the window's, else the contents.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QEvent;
class QWidget;

namespace platform::forms {

enum class HelpOn { Never, Focus, Mouse, Both };

struct HelpEntry {
    QWidget* control;
    QString text;
    HelpOn on;
    int context = 0;
};

using HelpSink = std::function<void(const QString&)>;

class StatusHelp : public QObject {
    Q_OBJECT
public:
    // Watches the window and every control of the table (a list's viewport too) and
    // turns on mouse tracking for the controls that react to the mouse.
    StatusHelp(QWidget* window, std::vector<HelpEntry> table, HelpSink sink, QString helpFile,
               int windowContext = 0);

    // The context F1 uses with `focus` focused: its own, or its nearest listed
    // ancestor's, where not 0; else the window's (0: the contents).
    int contextFor(const QWidget* focus) const;
    // F1: opens the help for the window's focused control.
    void showHelp() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const HelpEntry* entryFor(const QObject* watched, HelpOn when) const;

    QWidget* window_;
    std::vector<HelpEntry> table_;
    HelpSink sink_;
    QString helpFile_;
    int windowContext_;
};

// True when a mouse move arrived at `watched` itself, not passed up from a child
// control that lies under the pointer.
bool isOwnMouseMove(QObject* watched, QEvent* event);

}  // namespace platform::forms
