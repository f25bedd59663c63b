/*
 * Lets the user edit the two password messages in a small fixed dialog. The constructor nests the
 * panels, fills both text boxes from the settings in the shared `AppState`, and then sets up the
 * tab order, the Esc filter, the buttons and the status-line help. Until OK is pressed the typed
 * texts live in the boxes alone. `Command3D1_Click` copies them into the settings in memory and
 * accepts; Cancel and Esc reject and leave the settings as they were.
 */
#include "frm_pwd_msg.h"

#include "platform/forms/colours.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/fonts.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/title_bar_only.h"
#include "platform/forms/twips.h"
#include "platform/profile/text_codec.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace morlo::setup {

using platform::forms::HelpOn;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {

// The setup window's help table gives the same number to its password check box and Set button, so
// a change here belongs there too.
constexpr int kContext = 16;

QPlainTextEdit* messageBox(QWidget* parent, const QString& text) {
    auto* box = new QPlainTextEdit(text, parent);
    // Not the caption font of the panel it sits in.
    box->setFont(sansSerif(8.25, true));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of typing a tab character, so the tab order set in
    // the constructor also works from inside the texts.
    box->setTabChangesFocus(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Base, Qt::white);
    box->setPalette(white);
    return box;
}

}  // namespace

// Keeps a reference to `state`, which must outlive the dialog. The window flags ask for a title
// and no close button, so the ways out offered are OK, Cancel and Esc.
frmPwdMsg::frmPwdMsg(morlo::core::AppState& state, platform::forms::HelpSink statusLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state) {
    setWindowTitle(QStringLiteral("Set Password Message"));
    setFixedSize(px(5865), px(3750));
    platform::forms::dialogGrey(this);
    // The parent may be null; the dialog then keeps the default icon.
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    platform::forms::titleBarOnly(this);

    Panel3D3 = platform::forms::panel(PanelKind::Frame, this);
    placeTwips(Panel3D3, 0, 0, 5845, 3750);
    Panel3D1 = platform::forms::panel(PanelKind::Group, Panel3D3,
                                      QStringLiteral("Message to display as a password warning"));
    Panel3D1->setFont(sansSerif(12, true));
    placeTwips(Panel3D1, 120, 150, 5595, 2685);
    Text1 = messageBox(Panel3D1, state_.settings.PwdMessage1);
    placeTwips(Text1, 120, 390, 5345, 900);
    Panel3D2 = platform::forms::panel(PanelKind::Caption, Panel3D1,
                                      QStringLiteral("Message to show if bad password is entered"));
    Panel3D2->setFont(sansSerif(12, true));
    Panel3D2->setBevel(platform::forms::Bevel::None);
    placeTwips(Panel3D2, 75, 1350, 5415, 345);
    Text2 = messageBox(Panel3D1, state_.settings.PwdMessage2);
    placeTwips(Text2, 120, 1680, 5345, 900);

    Command3D1 = platform::forms::heldButton(Panel3D3, {1110, 3000, 1185, 570}, {90, 90, 1005, 390},
                                             QStringLiteral("OK"), 9.75);
    Command3D2 = platform::forms::heldButton(Panel3D3, {3555, 3000, 1185, 570}, {90, 90, 1005, 390},
                                             QStringLiteral("Cancel"), 9.75);

    platform::forms::tabOrder({Text1, Text2, Command3D1, Command3D2});
    // Must come after the controls are made: `findChildren` returns the widgets that exist at this
    // moment, and a control created further down would not pass its Esc through the filter.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    connect(Command3D1, &QPushButton::clicked, this, &frmPwdMsg::Command3D1_Click);
    connect(Command3D2, &QPushButton::clicked, this, &QDialog::reject);

    std::vector<platform::forms::HelpEntry> table{
        {Panel3D3, QString(), HelpOn::Mouse, 0},
        {Text1, QStringLiteral("If password protection is enabled, this text will be displayed when the \"Get "
                               "Password\" box first appears."),
         HelpOn::Both, kContext},
        {Text2, QStringLiteral("If password protection is enabled, this text will be displayed when the user types "
                               "an incorrect password."),
         HelpOn::Both, kContext},
        {Command3D1, QStringLiteral("Save messages and return to set password screem."), HelpOn::Both, kContext},
        {Command3D2, QStringLiteral("Don't save messages and return to set password screen."), HelpOn::Both,
         kContext},
    };
    help_ = new platform::forms::StatusHelp(this, std::move(table), std::move(statusLine), state_.HelpFile,
                                            kContext);
    platform::forms::CenterForm(this);
}

frmPwdMsg::~frmPwdMsg() = default;

void frmPwdMsg::Command3D1_Click() {
    // Both fields are written before `accept` ends the dialog, so the caller finds the two new
    // messages together as soon as `exec` returns.
    state_.settings.PwdMessage1 = platform::profile::oneLine(Text1->toPlainText());
    state_.settings.PwdMessage2 = platform::profile::oneLine(Text2->toPlainText());
    accept();
}

// Esc closes from every control, the text boxes too.
bool frmPwdMsg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        reject();
        // The key counts as handled, so it does not travel on to the dialog and reject it a second
        // time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace morlo::setup
