// A window another program owns (a screen saver daemon's, a guard's) or the root
// window, which one of the program's windows is drawn into: that window becomes the
// host's child, fills it and follows its size; when the host goes away, `gone` says
// so. The host's size and end come from the X server as events on Qt's own
// connection, so watching costs nothing while nothing changes.
// X only: without an X display there is no host.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <memory>

class QWindow;

namespace platform::x11 {

class HostWindow : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // `id` 0 stands for the root window of the default X screen (also named by its id).
    explicit HostWindow(quint32 id, QObject* parent = nullptr);
    ~HostWindow() override;

    // The host's X window id (the root window's for 0).
    quint32 id() const { return id_; }
    // False when there is no X display or no such window.
    bool exists() const { return exists_; }
    QSize size() const { return size_; }

    // Makes `window` the host's child, filling it, until the window is destroyed; on
    // the root window it stays below every other window and no window manager
    // frames it. The host must outlive the window.
    void embed(QWidget* window);

signals:
    void resized(QSize size);
    void gone();

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    quint32 id_ = 0;
    bool root_ = false;
    bool exists_ = false;
    QSize size_;
    std::unique_ptr<QWindow> foreign_;
    QPointer<QWidget> embedded_;
};

}  // namespace platform::x11
