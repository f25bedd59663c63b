// The guard's prompt: plain Qt widgets in the prompt's colours.
#include "guard_prompt.h"

#include "saver/core/password_gate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

namespace morlo::guard {

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 150;
}  // namespace

GuardPrompt::GuardPrompt(const morlo::core::AppState& state) : state_(state) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    lblMsg = new QLabel(kShowStoppedMessage, this);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setStyleSheet(QStringLiteral("background: white; color: rgb(64,0,0); padding: 4px;"));
    txtPwd = new QLineEdit(this);
    txtPwd->setEchoMode(QLineEdit::Password);
    txtPwd->setContextMenuPolicy(Qt::NoContextMenu);
    txtPwd->setStyleSheet(QStringLiteral("background: white; color: black; lineedit-password-character: 45;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblMsg, 1);
    layout->addWidget(txtPwd);
    resize(kWidth, kHeight);
    connect(txtPwd, &QLineEdit::returnPressed, this, &GuardPrompt::check);
    txtPwd->setFocus();
}

void GuardPrompt::type(const QKeyEvent& event) {
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat());
    QCoreApplication::sendEvent(txtPwd, &copy);
}

// As the show's prompt: checked off the event loop, Enter pressed meanwhile has the
// entry checked again as it then stands once the answer is wrong.
void GuardPrompt::check() {
    auto& gate = morlo::core::PasswordGate::process();
    const bool started = gate.check(state_, txtPwd->text(), this, [this](bool right) {
        if (right) {
            if (unlocked) unlocked();
            return;
        }
        lblMsg->setText(state_.settings.PwdMessage2);
        if (std::exchange(checkAgain_, false)) check();
    });
    if (!started) {
        checkAgain_ = true;
        return;
    }
    lblMsg->setText(morlo::core::kCheckingPassword);
}

}  // namespace morlo::guard
