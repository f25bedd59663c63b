// The X server's keyboard and pointer held by the program for a protected show,
// on the root window, which no client can unmap: while held, no other client gets
// a key or a click. Events meant for the program's own windows reach them as usual
// (owner events); what the server reports to the root instead (input over another
// client's window: the guarded show's, or one raised over the covers) is handed to
// the program's window that `Targets` names, as if it had happened there.
//
// A held grab is not asked for again: the server reports its end (focus and
// crossing events in "ungrab" mode), and only then is it taken anew. A grab that
// is refused (another client holds it: an open menu, a remote desktop) is asked
// for again, ten times a second, until granted. Without an X display (offscreen
// tests) it holds nothing and does nothing.
//
//   idle --start--> waiting --both granted--> held --the server ends one--> waiting
//   any --stop--> idle
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPoint>
#include <QTimer>
#include <cstdint>
#include <functional>

class QWindow;

namespace platform::x11 {

class InputGrab : public QObject, public QAbstractNativeEventFilter {
public:
    struct Targets {
        std::function<QWindow*()> keys;
        std::function<QWindow*(QPoint global)> pointer;
    };

    explicit InputGrab(QObject* parent = nullptr);
    ~InputGrab() override;

    void start(Targets targets);
    void stop();

    bool keyboardHeld() const { return keyboard_; }
    bool pointerHeld() const { return pointer_; }
    bool held() const { return keyboard_ && pointer_; }

    // Either grab taken or lost.
    std::function<void()> changed;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void attempt();
    void ended(bool keyboard);
    bool handOn(void* message, bool key);

    Targets targets_;
    QTimer retry_;
    bool started_ = false;
    uint32_t root_ = 0;
    uint32_t rootMask_ = 0;  // the program's own selection on the root, given back on stop
    bool keyboard_ = false;
    bool pointer_ = false;
};

}  // namespace platform::x11
