// The overlay preview screen: the current slide's picture full screen, centred as the
// show centres it, with its overlay text as a label the user drags to a custom place;
// a double click or Enter opens the overlay options, Esc or a right click leaves. The
// picture and the text are drawn on the show's own surfaces, so that they land on the
// pixels the show will use. Help texts, its own and the options window's, go to the
// help line along the bottom.
//
//   open --double click, Enter--> options open (modal, reopened after each picture
//   change) --OK, Esc--> open --Esc, right click (not while locked)--> closed
#pragma once

#include "saver/core/app_state.h"
#include "saver/setup/overlay_label.h"
#include "saver/show/frm_os.h"
#include "saver/show/print_surface.h"
#include "saver/show/surface_view.h"

#include <QDialog>
#include <QSet>
#include <QString>
#include <memory>

namespace platform::forms {
class ListBox;
class Panel3D;
class StatusHelp;
}  // namespace platform::forms

namespace morlo::setup {

class frmOverlay;

inline const QString kPictureHelp = QStringLiteral(
    "This screen shows how your overlay will look on the image.  Double-Click to change overlay.  Press \"ESC\" "
    "or Right-Click when done.");
inline const QString kLabelHelp = QStringLiteral(
    "When \"Custom\" is selected in the overlay options, text will be displayed in the location you drag it to.");
inline const QString kDragRefused =
    QStringLiteral("You must select \"Custom\" in Overlay Text Options to reposition your message.");

class frmOvlDisp : public QDialog {
    Q_OBJECT
public:
    // `File1` is the setup window's picture list: slide k of a directory show is its row k.
    frmOvlDisp(morlo::core::AppState& state, const platform::forms::ListBox& File1, QWidget* parent = nullptr);
    ~frmOvlDisp() override;

    // OS.Picture1 is the display's stored picture, OS.Picture2 the picture holder.
    show::frmOS OS;
    // What the display shows: the stored picture, the shadow and the label's text.
    show::PrintSurface screen;
    std::unique_ptr<show::SurfaceView> Picture1;  // after its surface, so that it goes first
    OverlayLabel* Label1;
    platform::forms::Panel3D* Panel3D1;

    QString CurImagePath;
    bool OverlayOptionsLoaded = false;
    bool PreviewLocked = false;

    morlo::core::AppState& state() { return state_; }
    const platform::forms::ListBox& File1() const { return file1_; }
    // The options window while it is open, else null.
    frmOverlay* options() const { return options_; }

    void EditOverlay();
    // Draws the display again from its stored picture, with shadow and text.
    void Picture1_Paint();
    void setHelpLine(const QString& text);
    // The help line runs along the bottom edge, or along the top while the text stands
    // in the lower half, so that it never hides the text.
    void placeHelpLine();

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Label1_MouseDown(const QMouseEvent* event);
    void Label1_MouseMove(const QMouseEvent* event);
    void Label1_MouseUp(const QMouseEvent* event);
    QPoint onPicture(const QMouseEvent* event) const;
    void closeUnlessLocked();

    morlo::core::AppState& state_;
    const platform::forms::ListBox& file1_;
    platform::forms::StatusHelp* help_ = nullptr;
    frmOverlay* options_ = nullptr;
    bool holdRefusal_ = false;  // the drag refusal stays on the help line until a press
    // The grip point inside the label while it is dragged, in pixels.
    bool dragging_ = false;
    double dx_ = 0;
    double dy_ = 0;
    QPoint dragStart_;
    // Keys pressed while this window had them: only their release acts here.
    QSet<int> pressed_;
};

}  // namespace morlo::setup
