/*
 * Turns messages into single lines and hands them to a replaceable sink or to stderr. Plain,
 * repeated and closing lines all end in put, which picks the target at each call. The sink and the
 * repeat counts live in function-local statics, shared by all callers.
 */
#include "log.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>
#include <utility>

namespace platform::log {

namespace {

constexpr int kCountEvery = 100;

Sink& sink() {
    static Sink s;
    return s;
}

struct Repeats {
    QHash<QString, int> count;
    QStringList order;  // first-seen order, so the end lines come as the failures did
};

Repeats& repeats() {
    static Repeats r;
    return r;
}

void put(const QString& line) {
    if (sink()) {
        sink()(line);
        return;
    }
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

QString counted(const QString& text, int times) {
    return lineOf(text) + QStringLiteral(" (%1 times)").arg(times);
}

}  // namespace

QString lineOf(const QString& text) {
    static const QRegularExpression kLineBreak(QStringLiteral("\\r\\n|\\r|\\n"));
    QStringList lines;
    for (const QString& line : text.split(kLineBreak))
        if (const QString t = line.trimmed(); !t.isEmpty()) lines.append(t);
    return QStringLiteral("morlo: ") + lines.join(QLatin1Char(' '));
}

void write(const QString& text) { put(lineOf(text)); }

void writeRepeated(const QString& text) {
    Repeats& r = repeats();
    // The raw text is the key, so messages differing only in line breaks are counted apart.
    const int times = ++r.count[text];
    if (times == 1) {
        r.order.append(text);
        write(text);
    } else if (times % kCountEvery == 0) {
        put(counted(text, times));
    }
}

void endRepeats() {
    Repeats& r = repeats();
    // A count of 200 was already written when it was reached; 250 had lines at 100 and 200 and
    // gets its last one here.
    for (const QString& text : std::as_const(r.order))
        if (const int times = r.count.value(text); times > 1 && times % kCountEvery != 0) put(counted(text, times));
    r = {};
}

Sink setSink(Sink s) {
    // After the swap the parameter holds the previous sink, which is what goes back to the caller.
    std::swap(sink(), s);
    return s;
}

}  // namespace platform::log
