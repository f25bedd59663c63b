// Keeps the guard's covers on every screen, mapped, in place and above every other
// program's window, and the show's own windows (its prompt, its boxes) above the
// covers. The order of each root's children is followed from the server's events
// (StackModel): a window mapped or raised over the covers is answered at once with
// raises that wait for no reply, however often it comes; a cover unmapped,
// reparented or moved is put back at once, one destroyed is reported to be made
// anew. When the focus leaves the program's windows or the show names new windows,
// the tops of the show's windows are asked anew and the focus goes back to the
// show's front window, else to the primary cover.
//
// It speaks to the server on a connection of its own: Qt's merges a burst of
// configure events reported to one window (the root reports every child's) into the
// last, which would lose restackings. Without an X display it does nothing.
#pragma once

#include "platform/x11/stack_model.h"

#include <QObject>
#include <QRect>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace platform::x11 {

class KeepAbove : public QObject {
public:
    struct Cover {
        quint32 window = 0;
        QRect place;  // in root coordinates
    };
    using Covers = std::function<std::vector<Cover>()>;  // the primary screen's first
    using ShowWindows = std::function<std::vector<quint32>()>;

    KeepAbove(Covers covers, ShowWindows showWindows);
    ~KeepAbove() override;
    void start();
    // Asks anew where the program's windows are (the show named new windows, a cover
    // was made anew) and puts them in order.
    void check();

    std::function<void(quint32 window)> coverGone;

private:
    struct Root {
        StackModel stack;
        Layers ours;
    };

    void events();
    void handle(const xcb_generic_event_t* event);
    void onRoot(const void* event, Root& root, uint32_t rootId);
    void enforce(Root& root);
    bool drawn(uint32_t window);
    const Cover* cover(uint32_t window) const;
    void watchFocusOf(const std::vector<quint32>& windows);

    xcb_connection_t* c_ = nullptr;
    bool raising_ = false;
    unsigned answered_ = 0;  // the question asked after the last raises
    std::unique_ptr<QSocketNotifier> readable_;
    Covers covers_;
    ShowWindows showWindows_;
    std::vector<Cover> known_;
    std::map<uint32_t, Root> roots_;
    std::map<uint32_t, bool> drawn_;
    std::set<quint32> focusWatched_;
    std::set<quint32> shown_;  // the show's windows as last named
    QTimer soon_;
};

}  // namespace platform::x11
