// Tells, from the X server's own events, when another program's window may have
// come over the program's windows or the keyboard focus may have left them: a
// window mapped, restacked or reparented on a screen, or the focus leaving one of
// the program's windows or of the other client's windows named to it. A burst of
// such events gives one call, soon after; while nothing happens on the server
// nothing runs. Without an X display it does nothing.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <QtGlobal>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace platform::x11 {

class XStackWatch : public QAbstractNativeEventFilter {
public:
    explicit XStackWatch(std::function<void()> changed);
    ~XStackWatch() override;
    XStackWatch(const XStackWatch&) = delete;
    XStackWatch& operator=(const XStackWatch&) = delete;

    // Watches every screen's root, keeping what the program selected there, and
    // calls once soon for what happened before; false without an X display.
    bool start();
    // Gives the roots back the program's own selection.
    void stop();
    // Another client's windows (the guarded show's) whose loss of the focus counts
    // too; windows no longer named are let go.
    void watchFocusOf(const std::vector<quint32>& windows);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void soon();

    std::function<void()> changed_;
    QTimer soon_;
    std::map<quint32, quint32> roots_;  // root, the program's own selection on it
    std::set<quint32> foreign_;
};

}  // namespace platform::x11
