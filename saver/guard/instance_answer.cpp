/*
 * Searches the application's top-level windows for a visible one titled kPrimaryCoverTitle, then
 * raises and activates the first match and looks no further.
 */
#include "instance_answer.h"

#include "saver/show/screen_cover.h"

#include <QGuiApplication>
#include <QWindow>

namespace morlo::guard {

bool raiseCaptionWindow() {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->isVisible() && w->title() == morlo::show::kPrimaryCoverTitle) {
            w->raise();
            w->requestActivate();
            return true;
        }
    }
    return false;
}

}  // namespace morlo::guard
