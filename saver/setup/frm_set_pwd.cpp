/*
 * Sets, changes or removes the password, with the old one checked both when its box is left and
 * again at OK. `showEvent` calls `Form_Activate`, which opens or locks the boxes by whether a
 * password is stored; from then on the text-change handlers open and lock them. The event filter
 * sees focus and mouse events before the controls do, and `MouseDownOnExit` and `refusedPress_`
 * carry what it learned from one event to the next. Only `cmdOk_Click` writes the new password
 * into the shared settings.
 */
#include "frm_set_pwd.h"

#include "platform/forms/colours.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/fonts.h"
#include "platform/forms/message_box.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/title_bar_only.h"
#include "platform/forms/twips.h"
#include "saver/core/password.h"
#include "saver/core/report_error.h"
#include "saver/core/wayland_session.h"
#include "saver/setup/frm_pwd_msg.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace morlo::setup {

using platform::forms::HelpOn;
using platform::forms::Panel3D;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {

constexpr int kContext = 16;

// Right alignment ends each caption close to the box beside it, whatever the length of its text.
Panel3D* caption(QWidget* parent, const QString& text) {
    Panel3D* p = platform::forms::panel(PanelKind::Caption, parent, text);
    p->setFont(sansSerif(9.75, true));
    p->setBevel(platform::forms::Bevel::None);
    p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return p;
}

}  // namespace

// The controls come before the help, because the help table holds their pointers. Which boxes are
// open is not decided here but in `showEvent`.
frmSetPwd::frmSetPwd(morlo::core::AppState& state, platform::forms::HelpSink statusLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state),
      statusLine_(std::move(statusLine)) {
    setWindowTitle(QStringLiteral("Set Password"));
    setFixedSize(px(4845), px(2355));
    platform::forms::dialogGrey(this);
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    buildControls();
    buildHelp();
    platform::forms::titleBarOnly(this);
    platform::forms::CenterForm(this);
}

frmSetPwd::~frmSetPwd() = default;

void frmSetPwd::buildControls() {
    Panel3D2 = platform::forms::panel(PanelKind::Frame, this);
    placeTwips(Panel3D2, 0, 0, 4830, 2355);
    Panel3D1 = platform::forms::panel(PanelKind::Frame, Panel3D2);
    placeTwips(Panel3D1, 135, 135, 4515, 1455);

    lblPwdOld = caption(Panel3D1, QStringLiteral("Old Password :"));
    placeTwips(lblPwdOld, 495, 180, 1590, 285);
    txtPwdOld = platform::forms::passwordBox(Panel3D1);
    placeTwips(txtPwdOld, 2160, 180, 2085, 285);
    lblPwdNew = caption(Panel3D1, QStringLiteral("New Password :"));
    placeTwips(lblPwdNew, 405, 585, 1725, 285);
    txtPwdNew = platform::forms::passwordBox(Panel3D1);
    placeTwips(txtPwdNew, 2160, 585, 2085, 285);
    lblPwdRetype = caption(Panel3D1, QStringLiteral("Retype Password :"));
    placeTwips(lblPwdRetype, 135, 945, 1995, 330);
    txtPwdRetype = platform::forms::passwordBox(Panel3D1);
    placeTwips(txtPwdRetype, 2160, 990, 2100, 285);

    cmdOk = platform::forms::heldButton(Panel3D2, {360, 1710, 1275, 510}, {90, 90, 1095, 330},
                                        QStringLiteral("Ok"), 9.75);
    // Enter in a password box therefore presses OK without the focus leaving that box.
    cmdOk->setDefault(true);
    cmdCancel = platform::forms::heldButton(Panel3D2, {1755, 1710, 1230, 510}, {90, 90, 1050, 330},
                                            QStringLiteral("Cancel"), 9.75);
    Command1 = platform::forms::heldButton(Panel3D2, {3105, 1710, 1275, 510}, {90, 90, 1095, 330},
                                           QStringLiteral("Message"), 9.75);

    platform::forms::tabOrder({txtPwdOld, txtPwdNew, txtPwdRetype, cmdOk, cmdCancel, Command1});
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // Connected before `Form_Activate` first runs, so texts emptied by code pass through the same
    // handlers as texts emptied by the user.
    connect(txtPwdOld, &QLineEdit::textChanged, this, &frmSetPwd::txtPwdOld_Change);
    connect(txtPwdNew, &QLineEdit::textChanged, this, &frmSetPwd::txtPwdNew_Change);
    connect(cmdOk, &QPushButton::clicked, this, &frmSetPwd::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1, &QPushButton::clicked, this, &frmSetPwd::Command1_Click);
}

void frmSetPwd::buildHelp() {
    const QString caseNote = QStringLiteral("  NOTE : PASSWORDS ARE CASE SENSITIVE!");
    std::vector<platform::forms::HelpEntry> table{
        {Panel3D2, QString(), HelpOn::Mouse, 0},
        {Panel3D1, QStringLiteral("Set or change your password.") + caseNote, HelpOn::Mouse, 0},
        {txtPwdOld, QString(), HelpOn::Never, kContext},
        {txtPwdNew, QString(), HelpOn::Never, kContext},
        {txtPwdRetype, QString(), HelpOn::Never, kContext},
        {cmdOk, QStringLiteral("Verify new password and return to setup screen.") + caseNote, HelpOn::Both, kContext},
        {cmdCancel, QStringLiteral("Don't save new password and return to setup screen."), HelpOn::Both, kContext},
        {Command1, QStringLiteral("Set password protection messages."), HelpOn::Both, kContext},
    };
    help_ = new platform::forms::StatusHelp(this, std::move(table), statusLine_, state_.HelpFile, kContext);
}

void frmSetPwd::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
    // Said over the open dialog, before a password is set that could guard nothing.
    if (morlo::core::isWaylandSession())
        QTimer::singleShot(0, this, [] {
            platform::forms::MsgBox(morlo::core::kPasswordNeedsXMessage, platform::forms::Buttons::Ok,
                                    platform::forms::Icon::Exclamation);
        });
}

// Runs at each show and again after the message dialog closes. It also forgets an earlier press on
// Cancel or Message, so leaving Old is checked again.
void frmSetPwd::Form_Activate() {
    MouseDownOnExit = false;
    if (state_.settings.Password.isEmpty()) {
        lblPwdOld->setEnabled(false);
        txtPwdOld->setEnabled(false);
        setNewBoxes(true);
        // `setNewBoxes` does not touch OK. It is shut here and opens through `txtPwdNew_Change`,
        // so a first password cannot be empty.
        cmdOk->setEnabled(false);
        txtPwdNew->setFocus();
    } else {
        // OK is not shut in this branch: with the right old password and New left untouched, OK
        // stores the empty text, which removes the password.
        setNewBoxes(false);
        txtPwdOld->setFocus();
    }
}

// Disabling also empties them.
void frmSetPwd::setNewBoxes(bool enabled) {
    for (QWidget* w : {static_cast<QWidget*>(lblPwdNew), static_cast<QWidget*>(txtPwdNew),
                       static_cast<QWidget*>(lblPwdRetype), static_cast<QWidget*>(txtPwdRetype)})
        w->setEnabled(enabled);
    if (enabled) return;
    // Clearing a box that held text also fires its change signal, so emptying New shuts OK through
    // `txtPwdNew_Change`.
    txtPwdNew->clear();
    txtPwdRetype->clear();
}

// Any text in Old opens the new boxes, right or wrong; the check waits until the box is left or OK
// is pressed.
void frmSetPwd::txtPwdOld_Change() { setNewBoxes(!txtPwdOld->text().isEmpty()); }

void frmSetPwd::txtPwdNew_Change() { cmdOk->setEnabled(!txtPwdNew->text().isEmpty()); }

bool frmSetPwd::checkOldPassword() {
    if (morlo::core::PasswordMatches(state_, txtPwdOld->text())) return true;
    platform::forms::MsgBox(QStringLiteral("That is not correct.\n\nTry Again.  You did write it down, didn't you."),
                            platform::forms::Buttons::Ok, platform::forms::Icon::Critical,
                            QStringLiteral("Change Password"));
    // New and Retype are locked while the focus is sent back to Old. Clearing Old then runs
    // `txtPwdOld_Change`, which finds it empty and keeps them locked.
    setNewBoxes(false);
    txtPwdOld->setFocus();
    txtPwdOld->clear();
    return false;
}

// Only a move to another control of this window leaves the box: a box or another
// window taking the focus for a while does not.
void frmSetPwd::txtPwdOld_LostFocus(Qt::FocusReason reason) {
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::MouseFocusReason &&
        reason != Qt::ShortcutFocusReason)
        return;
    // The mouse moves the focus before the pressed control hears of the press.
    QWidget* pressed = reason == Qt::MouseFocusReason ? QApplication::focusWidget() : nullptr;
    // Cancel and Message must work with a wrong or half-typed old password, so the flag is set
    // here already, ahead of the press event that would set it too late.
    if (pressed == cmdCancel || pressed == Command1) MouseDownOnExit = true;
    if (MouseDownOnExit) return;
    // With the keyboard `pressed` is null and nothing is remembered. With the mouse, say a press
    // on New after a wrong password, New is noted and the filter swallows the press that follows.
    if (!checkOldPassword()) refusedPress_ = pressed;
}

void frmSetPwd::cmdOk_Click() {
    // Enter in Old reaches this point without a focus change, so the check on leaving the box has
    // not run and is needed here.
    if (!state_.settings.Password.isEmpty() && !checkOldPassword()) return;
    const QString typed = txtPwdNew->text();
    if (typed == txtPwdRetype->text()) {
        const QString stored = morlo::core::makePasswordHash(typed);
        // Null means that no hash could be made. An empty result that is not null passes and is
        // stored, so testing with `isEmpty` would be wrong here.
        if (stored.isNull()) {
            morlo::core::ReportError(platform::errors::Code::OutOfMemory);
            return;
        }
        state_.settings.Password = stored;
        accept();
        return;
    }
    platform::forms::MsgBox(QStringLiteral("The retype value does not match the first value.\nTry again."),
                            platform::forms::Buttons::Ok, platform::forms::Icon::Critical);
    // Both entries go, since neither is known to be the mistyped one. The change signal of New
    // shuts OK until something is typed again.
    txtPwdNew->clear();
    txtPwdRetype->clear();
    txtPwdNew->setFocus();
}

void frmSetPwd::Command1_Click() {
    {
        frmPwdMsg messages(state_, statusLine_, this);
        messages.exec();
    }
    // Without a window manager nothing hands the focus back.
    activateWindow();
    // Puts the boxes back to their opening state and clears `MouseDownOnExit`, which the press on
    // Message had set.
    Form_Activate();
}

bool frmSetPwd::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusOut:
        if (watched == txtPwdOld) txtPwdOld_LostFocus(static_cast<QFocusEvent*>(event)->reason());
        break;
    case QEvent::MouseButtonPress:
        // A press whose control lost the focus again to a wrong old password clicks nothing.
        if (watched == refusedPress_) {
            refusedPress_ = nullptr;
            return true;
        }
        if (watched == cmdCancel || watched == Command1) MouseDownOnExit = true;
        break;
    // The release ends the press, so a remembered control cannot swallow a later, unrelated click.
    case QEvent::MouseButtonRelease: refusedPress_ = nullptr; break;
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace morlo::setup
