// What the guard and the show it runs say to each other: one line of text per
// message on the socket the show has as file descriptor kShowFd.
//
//   guard -> show   ping N                       answered with "pong N"
//                   key press|release KEY MODIFIERS REPEAT TEXT
//                   mouse move|press|release ON X Y GX GY BUTTON BUTTONS MODIFIERS
//   show -> guard   pong N
//                   windows ID...                the show's own windows on screen
//                   accepted                     the right password closed the show
//
// KEY, MODIFIERS, BUTTON and BUTTONS are Qt's values; TEXT is percent-encoded UTF-8
// (empty for none); ON is "show" for the primary screen, where the show is drawn, or
// "cover" for another screen; X, Y are within that screen's window, GX, GY global.
#pragma once

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <optional>
#include <vector>

class QKeyEvent;
class QMouseEvent;

namespace morlo::guard {

inline constexpr int kShowFd = 3;
inline const QString kGuardedFlag = QStringLiteral("--guarded");

enum class InputKind { KeyPress, KeyRelease, MouseMove, MousePress, MouseRelease };

struct Input {
    InputKind kind = InputKind::KeyPress;
    int key = 0;
    int modifiers = 0;
    bool repeat = false;
    QString text;
    bool onShow = true;
    QPointF local;
    QPointF global;
    int button = 0;
    int buttons = 0;
};

QByteArray keyLine(const QKeyEvent& event);
QByteArray mouseLine(const QMouseEvent& event, bool onShow);
QByteArray windowsLine(const std::vector<quint32>& ids);

// The input a "key" or "mouse" line carries; nothing for any other line or a
// malformed one.
std::optional<Input> inputOf(const QByteArray& line);
// The ids of a "windows" line.
std::optional<std::vector<quint32>> windowsOf(const QByteArray& line);

inline const QByteArray kAccepted = QByteArrayLiteral("accepted");

}  // namespace morlo::guard
