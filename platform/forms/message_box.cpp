#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace platform::forms {

namespace {

MessageHandler& handler() {
    static MessageHandler h;
    return h;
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

Answer showQtBox(const MessageRequest& r) {
    QMessageBox box(qtIcon(r.icon), r.title, r.text);
    const auto specs = buttonsFor(r.buttons);
    QMessageBox::StandardButtons all;
    for (const auto& s : specs) all |= s.button;
    box.setStandardButtons(all);
    if (r.defaultButton >= 0 && r.defaultButton < static_cast<int>(specs.size()))
        box.setDefaultButton(specs[r.defaultButton].button);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& s : specs)
        if (s.button == clicked) return s.answer;
    return specs.back().answer;  // closed without a button: the escape choice
}

}  // namespace

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, const QString& title, int defaultButton) {
    const MessageRequest request{title, text, buttons, icon, defaultButton};
    if (handler()) return handler()(request);
    return showQtBox(request);
}

MessageHandler setMessageHandler(MessageHandler h) {
    std::swap(handler(), h);
    return h;
}

}  // namespace platform::forms
