// The guard's parts put together: covers, grab, stacking, the show's process and,
// when that is lost, the guard's own prompt.
//
//   waiting for the grabs --both held--> show running --show lost--> prompt
//   waiting --not held within kGrabLimit--> ended, nothing locked
//   show running --"accepted"--> ended;  prompt --right password--> ended
//
// Nothing is locked until both grabs are held: till then the covers say so, no key
// or click goes anywhere, and the show does not start.
#include "guard.h"

#include "platform/log/log.h"
#include "platform/x11/display_claim.h"
#include "platform/x11/input_grab.h"
#include "platform/x11/keep_above.h"
#include "platform/x11/real_input.h"
#include "saver/guard/guard_prompt.h"
#include "saver/guard/protocol.h"
#include "saver/guard/show_child.h"
#include "saver/show/screen_cover.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <chrono>

namespace morlo::guard {

namespace {

using namespace std::chrono_literals;

// As long as the show's own prompt waits for a password.
constexpr auto kPromptTime = 15s;

QString waitingText(bool keyboard, bool pointer) {
    const QString what = !keyboard && !pointer ? QStringLiteral("the keyboard and the pointer: another program holds them")
                         : !keyboard           ? QStringLiteral("the keyboard: another program holds it")
                                               : QStringLiteral("the pointer: another program holds it");
    return QStringLiteral("Waiting for ") + what + QStringLiteral(". The screen is not locked yet.");
}

class Guard {
public:
    explicit Guard(const morlo::core::AppState& state)
        : state_(state),
          covers_({[this](QKeyEvent* e, bool primary) { key(e, primary); },
                   [this](QMouseEvent* e, bool primary) { mouse(e, primary); }},
                  morlo::show::ScreenCovers::Primary::Covered),
          above_([this] { return placed(); }, [this] { return child_.windows(); }) {
        covers_.showAll();
        child_.onWindows = [this] {
            covers_.showPointer(!child_.windows().empty());
            above_.check();
        };
        child_.onEnded = [this] { loop_.exit(0); };
        child_.onLost = [this] { lost(); };
        above_.coverGone = [this](quint32 window) { coverGone(window); };
        grab_.changed = [this] { grabChanged(); };
        giveUp_.setSingleShot(true);
        giveUp_.setInterval(kGrabLimit);
        QObject::connect(&giveUp_, &QTimer::timeout, [this] { giveUp(); });
        promptTime_.setSingleShot(true);
        promptTime_.setInterval(kPromptTime);
        QObject::connect(&promptTime_, &QTimer::timeout, [this] { hidePrompt(); });
    }

    int run(const QString& executable) {
        if (!covers_.primary()) return 1;
        executable_ = executable;
        above_.start();
        grab_.start({[this] { return static_cast<QWindow*>(covers_.primary()); },
                     [this](QPoint global) { return coverAt(global); }});
        if (grab_.held()) {
            begin();
        } else {
            grabChanged();
            giveUp_.start();
        }
        const int code = loop_.exec();
        grab_.stop();
        return code;
    }

private:
    std::vector<platform::x11::KeepAbove::Cover> placed() const {
        std::vector<platform::x11::KeepAbove::Cover> all;
        for (morlo::show::ScreenCover* c : covers_.all())
            all.push_back({static_cast<quint32>(c->winId()), c->covered()->geometry()});
        return all;
    }

    QWindow* coverAt(QPoint global) const {
        for (morlo::show::ScreenCover* c : covers_.all())
            if (c->geometry().contains(global)) return c;
        return covers_.primary();
    }

    void grabChanged() {
        if (grab_.held()) {
            covers_.say({});
            if (!begun_) begin();
            return;
        }
        const QString text = waitingText(grab_.keyboardHeld(), grab_.pointerHeld());
        covers_.say(text);
        platform::log::write(text);
    }

    void begin() {
        // The grab may be reported held while it is being taken, and again after.
        if (begun_) return;
        begun_ = true;
        giveUp_.stop();
        covers_.say({});
        if (!child_.start(executable_, static_cast<quint32>(covers_.primary()->winId()))) lost();
    }

    void giveUp() {
        platform::log::write(QStringLiteral("no lock: another program held the %1 for %2 seconds; the screen was "
                                                 "not locked")
                                      .arg(grab_.keyboardHeld() ? QStringLiteral("pointer")
                                                                : QStringLiteral("keyboard"))
                                      .arg(std::chrono::duration_cast<std::chrono::seconds>(kGrabLimit).count()));
        loop_.exit(kNotLocked);
    }

    // Until both grabs are held nothing the user does counts: another program
    // might be getting the same keys.
    void key(QKeyEvent* e, bool) {
        if (!grab_.held()) return;
        if (!prompt_) {
            child_.send(keyLine(*e));
            return;
        }
        if (!prompt_->isVisible()) {
            if (e->type() == QEvent::KeyPress) showPrompt();
            return;
        }
        prompt_->type(*e);
    }

    void mouse(QMouseEvent* e, bool primary) {
        if (!grab_.held()) return;
        if (!prompt_) {
            child_.send(mouseLine(*e, primary));
            return;
        }
        if (!prompt_->isVisible()) showPrompt();
    }

    void lost() {
        if (prompt_) return;
        platform::log::write(QStringLiteral("the show is gone; the guard asks for the password"));
        makePrompt();
        showPrompt();
    }

    void makePrompt() {
        prompt_ = std::make_unique<GuardPrompt>(state_);
        prompt_->unlocked = [this] { loop_.exit(0); };
        prompt_->keyed = [this](QKeyEvent* e) { key(e, true); };
        covers_.primary()->hold(prompt_.get());
    }

    void showPrompt() {
        prompt_->bringUp();
        covers_.showPointer(true);
        promptTime_.start();
        above_.check();
    }

    // Back to black, as the show's prompt goes after its time; a key or the mouse
    // brings it back, empty.
    void hidePrompt() {
        prompt_->hide();
        prompt_->reset();
        covers_.showPointer(false);
    }

    // Whoever destroyed a cover: a new one is up at once. The show had its window in
    // the primary one and goes with it; the guard then asks for the password.
    void coverGone(quint32 window) {
        const bool primary = covers_.primary() && static_cast<quint32>(covers_.primary()->winId()) == window;
        const bool prompted = prompt_ != nullptr;
        if (primary) prompt_.reset();
        covers_.remake(window);
        if (primary && prompted) {
            makePrompt();
            showPrompt();
        }
        above_.check();
    }

    const morlo::core::AppState& state_;
    platform::x11::RealInputOnly realInput_;
    morlo::show::ScreenCovers covers_;
    platform::x11::InputGrab grab_;
    platform::x11::KeepAbove above_;
    ShowChild child_;
    std::unique_ptr<GuardPrompt> prompt_;
    QString executable_;
    bool begun_ = false;
    QTimer giveUp_;
    QTimer promptTime_;
    QEventLoop loop_;
};

}  // namespace

int runGuard(const morlo::core::AppState& state, const QString& executable) {
    // Two guards would fight over the stacking, each covering the other's prompt.
    const platform::x11::DisplayClaim claim;
    if (!claim.held()) {
        platform::log::write(QStringLiteral(
            "another morlo guards this display already (its screens are locked): this one does not start"));
        return kAnotherGuard;
    }
    Guard guard(state);
    return guard.run(executable);
}

}  // namespace morlo::guard
