// The real box, its self-close in show mode and its line on stderr.
#include "message_box.h"

#include "platform/forms/title_bar_only.h"
#include "platform/log/log.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <utility>
#include <vector>

namespace platform::forms {

namespace {

MessageHandler& handler() {
    static MessageHandler h;
    return h;
}

struct ShowMode {
    bool on = false;
    bool silent = false;
    bool quiet = false;
    bool quietAsked = false;
    std::chrono::milliseconds timeout = kShowModeBoxTimeout;
};

ShowMode& showMode() {
    static ShowMode mode;
    return mode;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    Answer answer;
};

std::vector<ButtonSpec> buttonsFor(Buttons b) {
    switch (b) {
    case Buttons::Ok: return {{QMessageBox::Ok, Answer::Ok}};
    case Buttons::OkCancel: return {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::YesNo: return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
    case Buttons::YesNoCancel:
        return {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}, {QMessageBox::Cancel, Answer::Cancel}};
    case Buttons::RetryCancel: return {{QMessageBox::Retry, Answer::Retry}, {QMessageBox::Cancel, Answer::Cancel}};
    }
    return {{QMessageBox::Ok, Answer::Ok}};
}

QMessageBox::Icon qtIcon(Icon i) {
    switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

int defaultIndex(const MessageRequest& r, const std::vector<ButtonSpec>& specs) {
    return r.defaultButton >= 0 && r.defaultButton < static_cast<int>(specs.size()) ? r.defaultButton : 0;
}

// A long run without blanks (a file name of 240 characters) gets invisible break points,
// so that the box wraps it instead of growing wider than the screen.
QString breakable(const QString& text) {
    constexpr int kLongestRun = 40;
    QString out;
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestRun) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

Answer showQtBox(const MessageRequest& r) {
    // Owned by the window that waits for it, so that window managers keep it above.
    QMessageBox box(qtIcon(r.icon), r.title, breakable(r.text), QMessageBox::NoButton,
                    QApplication::activeModalWidget());
    const auto specs = buttonsFor(r.buttons);
    QMessageBox::StandardButtons all;
    for (const auto& s : specs) all |= s.button;
    box.setStandardButtons(all);
    const QMessageBox::StandardButton defaultButton = specs[defaultIndex(r, specs)].button;
    box.setDefaultButton(defaultButton);
    // A title bar but nothing that closes the box other than its own buttons.
    box.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
    titleBarOnly(&box);
    QTimer selfClose;
    if (showMode().on) {
        selfClose.setSingleShot(true);
        QObject::connect(&selfClose, &QTimer::timeout, &box,
                         [&box, defaultButton] { box.button(defaultButton)->click(); });
        selfClose.start(showMode().timeout);
    }
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& s : specs)
        if (s.button == clicked) return s.answer;
    return specs.back().answer;  // closed without a button: the escape choice
}

}  // namespace

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton) {
    const MessageRequest request{title, text, buttons, icon, defaultButton};
    if (showMode().quiet) {
        showMode().quietAsked = true;
        const auto specs = buttonsFor(buttons);
        return specs[defaultIndex(request, specs)].answer;
    }
    // In a show nobody may be watching: the same box at every slide is one line, then counted.
    if (showMode().on || showMode().silent)
        platform::log::writeRepeated(text);
    else
        platform::log::write(text);
    if (showMode().silent) {
        const auto specs = buttonsFor(buttons);
        return specs[defaultIndex(request, specs)].answer;
    }
    if (handler()) return handler()(request);
    return showQtBox(request);
}

MessageHandler setMessageHandler(MessageHandler h) {
    std::swap(handler(), h);
    return h;
}

bool setShowMode(bool on) { return std::exchange(showMode().on, on); }

bool isShowMode() { return showMode().on; }

bool setSilent(bool on) { return std::exchange(showMode().silent, on); }

bool setQuiet(bool on) {
    if (on) showMode().quietAsked = false;
    return std::exchange(showMode().quiet, on);
}

bool quietBoxAsked() { return showMode().quietAsked; }

std::chrono::milliseconds setShowModeTimeout(std::chrono::milliseconds timeout) {
    return std::exchange(showMode().timeout, timeout);
}

}  // namespace platform::forms
