// The pieces the dialogs build their controls of: their grey, a 3-D panel in the dialogs' caption
// font, a push button held in a small raised panel of its own, a text box that shows
// every typed character as "-", and the tab order and keys every dialog takes the same way.
#pragma once

#include "platform/forms/panel_3d.h"

#include <QString>
#include <functional>
#include <initializer_list>

class QKeyEvent;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;

namespace platform::forms {

// `w` filled with the dialogs' grey behind its controls.
void dialogGrey(QWidget* w);

// A panel of `kind` with `caption`, in MS Sans Serif 8.25 pt bold.
Panel3D* panel(PanelKind kind, QWidget* parent, const QString& caption = {});

// A push button in the dialogs' bold caption font. Without `autoDefault`, Enter
// clicks only the focused button: the dialog has no default button.
QPushButton* pushButton(QWidget* parent, const QString& caption, double points = 8.25, bool autoDefault = true);

// A push button inside its own button panel: the panel placed in `parent` at `holder`,
// the button inside the panel at `button` (both rectangles in twips).
QPushButton* heldButton(QWidget* parent, const QRect& holder, const QRect& button, const QString& caption,
                        double points = 8.25);

// A one-line text box that shows "-" for each character it holds.
QLineEdit* passwordBox(QWidget* parent);

// Tab moves through `chain` in its order.
void tabOrder(std::initializer_list<QWidget*> chain);

// A key pressed on one of a dialog's controls (`watched`): Escape runs `onEscape`,
// Enter without modifiers clicks the push button that has it. True when taken.
bool dialogKey(QObject* watched, const QKeyEvent* key, const std::function<void()>& onEscape);

}  // namespace platform::forms
