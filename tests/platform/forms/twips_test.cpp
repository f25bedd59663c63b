// Where a form opens: in the middle of the primary screen, pinned to the top-left
// corner when it is larger, left alone when minimised, maximised or full screen.
#include "platform/forms/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace platform::forms {
namespace {

TEST(CenterForm, CentresPinsOrLeavesAlone) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Row {
        const char* name;
        QSize size;
        Qt::WindowStates state;
        QPoint expected;
    };
    const Row rows[] = {
        {"smaller", {200, 101}, Qt::WindowNoState, {(screen.width() - 200) / 2, (screen.height() - 101) / 2}},
        {"wider", {screen.width() + 40, 100}, Qt::WindowNoState, {0, (screen.height() - 100) / 2}},
        {"taller", {100, screen.height() + 1}, Qt::WindowNoState, {(screen.width() - 100) / 2, 0}},
        {"minimised", {200, 100}, Qt::WindowMinimized, {7, 9}},
        {"maximised", {200, 100}, Qt::WindowMaximized, {7, 9}},
        {"full screen", {200, 100}, Qt::WindowFullScreen, {7, 9}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        window.resize(row.size);
        window.move(7, 9);
        window.setWindowState(row.state);
        CenterForm(&window);
        EXPECT_EQ(window.pos(), row.expected);
    }
}

}  // namespace
}  // namespace platform::forms
