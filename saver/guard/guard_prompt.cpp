// The guard's prompt: plain Qt widgets in the prompt's colours.
#include "guard_prompt.h"

#include "saver/core/password.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace morlo::guard {

namespace {
constexpr int kWidth = 360;
constexpr int kHeight = 150;
}  // namespace

GuardPrompt::GuardPrompt(const morlo::core::AppState& state, QWidget* cover) : QFrame(cover), state_(state) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    lblMsg = new QLabel(kShowStoppedMessage, this);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setStyleSheet(QStringLiteral("background: white; color: rgb(64,0,0); padding: 4px;"));
    txtPwd = new QLineEdit(this);
    txtPwd->setEchoMode(QLineEdit::Password);
    txtPwd->setStyleSheet(QStringLiteral("background: white; color: black; lineedit-password-character: 45;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(lblMsg, 1);
    layout->addWidget(txtPwd);
    setGeometry((cover->width() - kWidth) / 2, (cover->height() - kHeight) / 2, kWidth, kHeight);
    connect(txtPwd, &QLineEdit::returnPressed, this, &GuardPrompt::check);
}

void GuardPrompt::check() {
    if (!morlo::core::PasswordMatches(state_, txtPwd->text())) {
        lblMsg->setText(state_.settings.PwdMessage2);
        return;
    }
    if (unlocked) unlocked();
}

}  // namespace morlo::guard
