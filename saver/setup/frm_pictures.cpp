/*
 * Offers the picture options as two groups of option buttons and a check box, filled from the
 * application state when the dialog is built. The tables kSets and kRules give each button its
 * text, its help and, as its id, the enum value it stands for, so a checked id can be cast
 * straight back. The controls alone hold the user's changes until cmdOK_Click copies them to the
 * state, so leaving any other way needs no undoing. An event filter on the child widgets sees keys
 * before they do and steers Tab between the groups.
 */
#include "frm_pictures.h"

#include "platform/forms/colours.h"
#include "platform/forms/dialog_parts.h"
#include "platform/forms/fonts.h"
#include "platform/forms/panel_3d.h"
#include "platform/forms/title_bar_only.h"
#include "platform/forms/twips.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

namespace morlo::setup {

using morlo::core::PictureSet;
using morlo::core::ScaleRule;
using platform::forms::HelpOn;
using platform::forms::PanelKind;
using platform::forms::placeTwips;
using platform::forms::px;
using platform::forms::sansSerif;

namespace {

constexpr int kContext = 20;

// One option button. `index` is the enum value and becomes the button's id; an ampersand in
// `caption` marks the letter used with Alt.
struct Choice {
    int index;
    const char* caption;
    const char* help;
};

// The order of rows is the order on the screen only. Meaning hangs on the index, so rows can
// change places without changing what is stored.
constexpr Choice kSets[] = {
    {static_cast<int>(PictureSet::Classic), "Classic: .&BMP and .WMF only",
     "Show only .BMP and .WMF pictures, as the screensaver always did."},
    {static_cast<int>(PictureSet::All), "&All: also JPEG, PNG, GIF, WebP, TIFF, HEIC",
     "Show photos too: every picture format installed, turned upright as the camera held it."},
};

constexpr Choice kRules[] = {
    {static_cast<int>(ScaleRule::Natural), "&Natural size, centred",
     "Every picture at its own size: a larger one is cut on all sides."},
    {static_cast<int>(ScaleRule::Shrink), "&Shrink larger pictures to fit",
     "Pictures larger than the screen are made to fit; smaller ones keep their size."},
    {static_cast<int>(ScaleRule::Fit), "&Fit every picture to the screen",
     "Every picture as large as the screen allows, whole, on black."},
    {static_cast<int>(ScaleRule::Fill), "F&ill the screen, edges cut",
     "Every picture covers the whole screen; what overhangs is cut equally."},
};

constexpr const char* kSubfoldersHelp =
    "Sequential and Random shows take the pictures of the folders inside the picture directory too.";

// Option buttons in a group, one per choice, a row of 270 twips each.
void addChoices(platform::forms::ControlArray* array, QWidget* group, const Choice* begin, const Choice* end,
                std::vector<platform::forms::HelpEntry>& help) {
    // The frames are sized for their tables: four rows start at 270, 540, 810 and 1080 and the
    // last ends at 1335, inside the 1395 of Frame3D2. Another row needs a taller frame and
    // everything below it moved down.
    int top = 270;
    for (const Choice* c = begin; c != end; ++c, top += 270) {
        auto* option = new QRadioButton(QString::fromLatin1(c->caption), group);
        option->setFont(sansSerif(8.25, true));
        placeTwips(option, 120, top, 3660, 255);
        array->add(c->index, option);
        help.push_back({option, QString::fromLatin1(c->help), HelpOn::Both, kContext});
    }
}

}  // namespace

// The steps build on each other: buttons are created, then checked from the state, and only then
// can the tab order ask for the checked ones.
frmPictures::frmPictures(morlo::core::AppState& state, platform::forms::HelpSink statusLine, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), state_(state) {
    setWindowTitle(QStringLiteral("Picture Options"));
    setFixedSize(px(4200), px(3630));
    platform::forms::dialogGrey(this);
    if (parentWidget()) setWindowIcon(parentWidget()->window()->windowIcon());
    platform::forms::titleBarOnly(this);

    std::vector<platform::forms::HelpEntry> help;
    Panel3D1 = platform::forms::panel(PanelKind::Frame, this);
    placeTwips(Panel3D1, 0, 0, 4200, 3630);
    help.push_back({Panel3D1, QString(), HelpOn::Mouse, 0});

    Frame3D1 = platform::forms::panel(PanelKind::Group, Panel3D1, QStringLiteral("PICTURES"));
    placeTwips(Frame3D1, 120, 120, 3960, 855);
    Option1 = new platform::forms::ControlArray(this, platform::forms::Exclusive::Yes);
    addChoices(Option1, Frame3D1, std::begin(kSets), std::end(kSets), help);

    Frame3D2 = platform::forms::panel(PanelKind::Group, Panel3D1, QStringLiteral("SIZE ON THE SCREEN"));
    placeTwips(Frame3D2, 120, 1050, 3960, 1395);
    Option2 = new platform::forms::ControlArray(this, platform::forms::Exclusive::Yes);
    addChoices(Option2, Frame3D2, std::begin(kRules), std::end(kRules), help);

    Check3D1 = new QCheckBox(QStringLiteral("Include s&ubfolders"), Panel3D1);
    Check3D1->setFont(sansSerif(8.25, true));
    placeTwips(Check3D1, 240, 2520, 3660, 285);
    help.push_back({Check3D1, QString::fromLatin1(kSubfoldersHelp), HelpOn::Both, kContext});

    cmdOK = platform::forms::heldButton(Panel3D1, {600, 2910, 1185, 570}, {90, 90, 1005, 390},
                                        QStringLiteral("&OK"), 9.75);
    cmdCancel = platform::forms::heldButton(Panel3D1, {2415, 2910, 1185, 570}, {90, 90, 1005, 390},
                                            QStringLiteral("&Cancel"), 9.75);
    help.push_back({cmdOK, QStringLiteral("Keep these picture options and return to setup."), HelpOn::Both, kContext});
    help.push_back({cmdCancel, QStringLiteral("DON'T change the picture options.  Return to setup."), HelpOn::Both,
                    kContext});

    const morlo::core::PictureOptions& options = state_.pictureOptions;
    // The button is looked up by the stored value and used without a test, so every value the
    // options can hold needs a row in its table.
    Option1->button(static_cast<int>(options.Pictures))->setChecked(true);
    Option2->button(static_cast<int>(options.Scale))->setChecked(true);
    Check3D1->setChecked(options.Subfolders);

    platform::forms::tabOrder({Option1->checkedButton(), Option2->checkedButton(), Check3D1, cmdOK, cmdCancel});
    // Takes the widgets that exist at this moment, at any depth. A control created after this loop
    // would miss the Tab and dialog key handling.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &frmPictures::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Both `help` and `statusLine` are moved from here, so entries must be added before this line.
    help_ = new platform::forms::StatusHelp(this, std::move(help), std::move(statusLine), state_.HelpFile, kContext);
    platform::forms::CenterForm(this);
}

frmPictures::~frmPictures() = default;

void frmPictures::cmdOK_Click() {
    // An id is always there to read: the constructor checks one button in each group, and the
    // groups are exclusive.
    state_.pictureOptions.Pictures = static_cast<PictureSet>(Option1->checkedId());
    state_.pictureOptions.Scale = static_cast<ScaleRule>(Option2->checkedId());
    state_.pictureOptions.Subfolders = Check3D1->isChecked();
    accept();
}

// Tab reaches each group at its chosen option, whichever it is; the arrow keys move
// inside the group.
bool frmPictures::tabStep(QObject* watched, bool forward) {
    // Built anew at each key, because the checked buttons, the first two stops, may have changed
    // since the last one.
    const std::vector<QWidget*> stops{Option1->checkedButton(), Option2->checkedButton(), Check3D1, cmdOK,
                                      cmdCancel};
    // Any button of a group counts as that group's stop, even an unchecked one that has the focus;
    // -1 means the widget is no stop, and the key is then left to the usual handling.
    const auto stopOf = [&](QObject* w) -> int {
        for (auto* button : Option1->buttons())
            if (button == w) return 0;
        for (auto* button : Option2->buttons())
            if (button == w) return 1;
        for (int i = 2; i < static_cast<int>(stops.size()); ++i)
            if (stops[i] == w) return i;
        return -1;
    };
    const int at = stopOf(watched);
    if (at < 0) return false;
    const int n = static_cast<int>(stops.size());
    // Going back adds n - 1 instead of subtracting 1, which keeps the remainder from turning
    // negative. With five stops, back from OK is (3 + 4) % 5 = 2, the check box; forward from
    // Cancel is (4 + 1) % 5 = 0, the first group.
    stops[(at + (forward ? 1 : n - 1)) % n]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool frmPictures::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier; both count as a step
        // back.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            tabStep(watched, key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)))
            return true;
        // Tried after Tab. The callback it is given is reject(), which closes the dialog with
        // nothing stored.
        if (platform::forms::dialogKey(watched, key, [this] { reject(); })) return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace morlo::setup
