// Writing and reading the guard's lines.
#include "protocol.h"

#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>

namespace morlo::guard {

namespace {

// One decimal, with a point whatever the locale: 12.34 travels as "12.3".
QByteArray number(double v) { return QByteArray::number(v, 'f', 1); }

// An empty, non-numeric or out-of-range field gives nothing, which callers can tell from a real 0.
std::optional<int> integer(const QByteArray& field) {
    bool ok = false;
    const int v = field.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<double> real(const QByteArray& field) {
    bool ok = false;
    const double v = field.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// "key press 65 0 0 a" splits into the six fields wanted. With no text the line still ends in the
// space after the repeat flag, so the sixth field is there but empty.
std::optional<Input> keyOf(const QList<QByteArray>& f) {
    if (f.size() != 6 || (f[1] != "press" && f[1] != "release")) return std::nullopt;
    const auto key = integer(f[2]);
    const auto modifiers = integer(f[3]);
    if (!key || !modifiers || (f[4] != "0" && f[4] != "1")) return std::nullopt;
    Input in;
    in.kind = f[1] == "press" ? InputKind::KeyPress : InputKind::KeyRelease;
    in.key = *key;
    in.modifiers = *modifiers;
    in.repeat = f[4] == "1";
    in.text = QString::fromUtf8(QByteArray::fromPercentEncoding(f[5]));
    return in;
}

std::optional<Input> mouseOf(const QList<QByteArray>& f) {
    // Ten words, each followed by a space, split into eleven fields, the last one empty. A line
    // cut inside its modifiers has only ten and is refused, where a shortened number would
    // otherwise pass for a whole one.
    if (f.size() != 11 || (f[2] != "show" && f[2] != "cover")) return std::nullopt;
    Input in;
    if (f[1] == "move")
        in.kind = InputKind::MouseMove;
    else if (f[1] == "press")
        in.kind = InputKind::MousePress;
    else if (f[1] == "release")
        in.kind = InputKind::MouseRelease;
    else
        return std::nullopt;
    in.onShow = f[2] == "show";
    const auto x = real(f[3]), y = real(f[4]), gx = real(f[5]), gy = real(f[6]);
    const auto button = integer(f[7]), buttons = integer(f[8]), modifiers = integer(f[9]);
    if (!x || !y || !gx || !gy || !button || !buttons || !modifiers || !f[10].isEmpty()) return std::nullopt;
    in.local = {*x, *y};
    in.global = {*gx, *gy};
    in.button = *button;
    in.buttons = *buttons;
    in.modifiers = *modifiers;
    return in;
}

}  // namespace

// Percent-encoding turns a typed space into "%20", so the text cannot break into further fields
// when keyOf's caller splits the line at spaces.
QByteArray keyLine(const QKeyEvent& event) {
    return QByteArrayLiteral("key ") + (event.type() == QEvent::KeyPress ? "press " : "release ") +
           QByteArray::number(event.key()) + ' ' + QByteArray::number(int(event.modifiers())) + ' ' +
           (event.isAutoRepeat() ? "1 " : "0 ") + event.text().toUtf8().toPercentEncoding();
}

// The last field is left empty so that a line cut short is told from a whole one.
QByteArray mouseLine(const QMouseEvent& event, bool onShow) {
    const char* kind = event.type() == QEvent::MouseButtonPress     ? "press"
                       : event.type() == QEvent::MouseButtonRelease ? "release"
                                                                    : "move";
    return QByteArrayLiteral("mouse ") + kind + ' ' + (onShow ? "show " : "cover ") + number(event.position().x()) +
           ' ' + number(event.position().y()) + ' ' + number(event.globalPosition().x()) + ' ' +
           number(event.globalPosition().y()) + ' ' + QByteArray::number(int(event.button())) + ' ' +
           QByteArray::number(int(event.buttons())) + ' ' + QByteArray::number(int(event.modifiers())) + ' ';
}

// Each id brings its own space in front, so an empty list is plain "windows", which windowsOf
// reads back as an empty list and not as a malformed line.
QByteArray windowsLine(const std::vector<quint32>& ids) {
    QByteArray line = QByteArrayLiteral("windows");
    for (const quint32 id : ids) line += ' ' + QByteArray::number(id);
    return line;
}

// Splitting an empty line still gives one empty field, so front() is valid for any input.
std::optional<Input> inputOf(const QByteArray& line) {
    const QList<QByteArray> f = line.split(' ');
    if (f.front() == "key") return keyOf(f);
    if (f.front() == "mouse") return mouseOf(f);
    return std::nullopt;
}

std::optional<std::vector<quint32>> windowsOf(const QByteArray& line) {
    const QList<QByteArray> f = line.split(' ');
    if (f.front() != "windows") return std::nullopt;
    std::vector<quint32> ids;
    for (qsizetype i = 1; i < f.size(); ++i) {
        bool ok = false;
        const uint id = f[i].toUInt(&ok);
        // One bad id rejects the whole line: "windows 12 0" gives nothing, not {12}, and ShowChild
        // then keeps the list it had. Zero is refused because X uses it for no window; an empty
        // field, as from a doubled space, fails the conversion.
        if (!ok || id == 0) return std::nullopt;
        ids.push_back(id);
    }
    return ids;
}

}  // namespace morlo::guard
