#include "frm_get_pwd.h"

#include "platform/forms/colours.h"
#include "platform/forms/fonts.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/title_bar_only.h"
#include "platform/forms/twips.h"
#include "saver/core/password_gate.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <utility>

namespace morlo::show {

namespace {
using platform::forms::Bevel;
using platform::forms::Panel3D;
using platform::forms::PanelKind;
using platform::forms::px;
using platform::forms::sansSerif;

Panel3D* panel(QWidget* parent, QRect twips, Bevel bevel) {
    auto* p = new Panel3D(PanelKind::Frame, parent);
    p->setBevel(bevel, Bevel::None, 2);
    platform::forms::placeTwips(p, twips.x(), twips.y(), twips.width(), twips.height());
    return p;
}
}  // namespace

frmGetPwd::frmGetPwd(morlo::core::AppState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("Password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
    platform::forms::titleBarOnly(this);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(px(5190), px(3705));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, platform::forms::kDialogGrey);
    grey.setColor(QPalette::Button, platform::forms::kDialogGrey);
    setPalette(grey);
    setAutoFillBackground(true);

    Panel3D3 = panel(this, {0, 0, 5190, 3705}, Bevel::Raised);
    Panel3D7 = panel(Panel3D3, {120, 120, 4950, 1500}, Bevel::Inset);
    lblMsg = new QLabel(Panel3D7);
    lblMsg->setGeometry(3, 3, Panel3D7->width() - 6, Panel3D7->height() - 6);
    lblMsg->setWordWrap(true);
    lblMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg->setFont(sansSerif(9.75, true));
    lblMsg->setStyleSheet(QStringLiteral("background: white; color: rgb(64,0,0); padding: 2px;"));

    Panel3D2 = panel(Panel3D3, {120, 1740, 4950, 1000}, Bevel::Raised);
    Panel3D2->setFont(sansSerif(12, true));
    Panel3D2->setCaption(QStringLiteral("PASSWORD"));
    txtPwd = new QLineEdit(Panel3D2);
    txtPwd->setFont(sansSerif(9.75));
    txtPwd->setEchoMode(QLineEdit::Password);
    // A context menu would take a grab of its own and drop it, and the show's, on closing.
    txtPwd->setContextMenuPolicy(Qt::NoContextMenu);
    txtPwd->setStyleSheet(QStringLiteral("background: white; lineedit-password-character: 45;"));
    txtPwd->setGeometry(px(360), 30, Panel3D2->width() - 2 * px(360), 26);

    Panel3D6 = panel(Panel3D3, {720, 2880, 1560, 600}, Bevel::Inset);
    cmdOk = new QPushButton(QStringLiteral("Ok"), Panel3D6);
    cmdOk->setGeometry(3, 3, Panel3D6->width() - 6, Panel3D6->height() - 6);
    cmdOk->setDefault(true);
    Panel3D4 = panel(Panel3D3, {2910, 2880, 1560, 600}, Bevel::Inset);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), Panel3D4);
    cmdCancel->setGeometry(3, 3, Panel3D4->width() - 6, Panel3D4->height() - 6);
    // Whatever is clicked, typing goes on into the entry (Enter and Esc press the buttons).
    cmdOk->setFocusPolicy(Qt::NoFocus);
    cmdCancel->setFocusPolicy(Qt::NoFocus);

    connect(cmdOk, &QPushButton::clicked, this, &frmGetPwd::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGetPwd::cmdCancel_Click);
    Timer1.setSingleShot(true);
    Timer1.setInterval(15000);
    connect(&Timer1, &QTimer::timeout, this, &frmGetPwd::Timer1_Timer);

    lblMsg->setText(state_.settings.PwdMessage1);
    state_.flags.PasswordAccepted = false;
    Timer1.start();
}

void frmGetPwd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::forms::CenterForm(this);
    // The show's grab sends keys to the focused window of the program: this one.
    activateWindow();
    txtPwd->setFocus();
}

// Checked off the event loop: the prompt stays drawn, takes keys and runs its time
// on, and a wrong password before makes this one wait its turn. Ok pressed again
// meanwhile has the entry checked as it then stands once the answer is wrong.
void frmGetPwd::cmdOk_Click() {
    auto& gate = morlo::core::PasswordGate::process();
    if (!gate.check(state_, txtPwd->text(), this, [this](bool right) { answered(right); })) {
        checkAgain_ = true;
        return;
    }
    lblMsg->setText(morlo::core::kCheckingPassword);
}

void frmGetPwd::answered(bool right) {
    if (!right) {
        lblMsg->setText(state_.settings.PwdMessage2);
        txtPwd->setFocus();
        if (std::exchange(checkAgain_, false)) cmdOk_Click();
        return;
    }
    state_.flags.PasswordAccepted = true;
    close();
}

void frmGetPwd::cmdCancel_Click() {
    state_.flags.ShowActive = true;
    close();
}

void frmGetPwd::Timer1_Timer() { close(); }

void frmGetPwd::closeEvent(QCloseEvent* event) {
    Timer1.stop();
    event->accept();
    done(QDialog::Rejected);
}

}  // namespace morlo::show
