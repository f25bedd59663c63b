// The guard's parts put together: covers, grab, stacking, the show's process and,
// when that is lost, the guard's own prompt.
#include "guard.h"

#include "platform/log/log.h"
#include "platform/x11/input_grab.h"
#include "platform/x11/keep_above.h"
#include "saver/guard/guard_covers.h"
#include "saver/guard/guard_prompt.h"
#include "saver/guard/protocol.h"
#include "saver/guard/show_child.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace morlo::guard {

namespace {

class Guard {
public:
    explicit Guard(const morlo::core::AppState& state)
        : state_(state),
          covers_([this](QKeyEvent* e, bool primary) { key(e, primary); }, [this](QMouseEvent* e, bool primary) { mouse(e, primary); }),
          above_([this] { return covers_.windows(); }, [this] { return child_.windows(); }) {
        child_.onWindows = [this] {
            covers_.showPointer(!child_.windows().empty());
            above_.check();
        };
        child_.onEnded = [this] { loop_.exit(0); };
        child_.onLost = [this] { lost(); };
    }

    int run(const QString& executable) {
        GuardCover* primary = covers_.primary();
        if (!primary) return 1;
        grab_.start(primary);
        above_.start();
        if (!child_.start(executable, static_cast<quint32>(primary->winId()))) lost();
        const int code = loop_.exec();
        grab_.stop();
        return code;
    }

private:
    // With the prompt up, the primary cover's keys are the prompt's already (it holds
    // the focus there; what reaches the cover is what the entry let pass): only those
    // reported on another screen's cover are handed to it.
    void key(QKeyEvent* e, bool primary) {
        if (!prompt_) {
            child_.send(keyLine(*e));
            return;
        }
        if (primary) return;
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat());
        QCoreApplication::sendEvent(prompt_->txtPwd, &copy);
    }

    void mouse(QMouseEvent* e, bool primary) {
        if (!prompt_) child_.send(mouseLine(*e, primary));
    }

    void lost() {
        platform::log::write(QStringLiteral("the show is gone; the guard asks for the password"));
        covers_.showPointer(false);
        GuardCover* primary = covers_.primary();
        prompt_ = new GuardPrompt(state_, primary);
        prompt_->unlocked = [this] { loop_.exit(0); };
        prompt_->show();
        prompt_->txtPwd->setFocus();
        primary->activateWindow();
        above_.check();
    }

    const morlo::core::AppState& state_;
    GuardCovers covers_;
    platform::x11::InputGrab grab_;
    platform::x11::KeepAbove above_;
    ShowChild child_;
    GuardPrompt* prompt_ = nullptr;
    QEventLoop loop_;
};

}  // namespace

int RunGuard(const morlo::core::AppState& state, const QString& executable) {
    Guard guard(state);
    return guard.run(executable);
}

}  // namespace morlo::guard
