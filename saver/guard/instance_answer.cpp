#include "instance_answer.h"

#include "saver/show/screen_cover.h"

#include <QGuiApplication>
#include <QWindow>

namespace morlo::guard {

namespace {
constexpr char kActivate[] = "activate";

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
}  // namespace

QByteArray answerLaterStart(const QByteArray& request) {
    return request.contains(kActivate) && raiseCaptionWindow() ? QByteArrayLiteral("ok") : QByteArrayLiteral("no");
}

}  // namespace morlo::guard
