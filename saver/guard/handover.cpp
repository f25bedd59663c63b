/*
 * Turns the four handover fields into text and back, one line each in a fixed order that both
 * functions must share.
 */
#include "handover.h"

#include <QList>

namespace morlo::guard {

QByteArray handoverText(const Handover& h) {
    QByteArray text;
    for (const QString* field : {&h.password, &h.wrongMessage, &h.lockPath, &h.serverPath})
        text += field->toUtf8().toPercentEncoding() + '\n';
    return text;
}

std::optional<Handover> handoverOf(const QByteArray& text) {
    if (!text.endsWith('\n')) return std::nullopt;
    const QList<QByteArray> lines = text.chopped(1).split('\n');
    // Empty fields keep their lines: four of them give four newlines, three after the chop, which
    // split into four again.
    if (lines.size() != 4) return std::nullopt;
    const auto field = [&](int i) { return QString::fromUtf8(QByteArray::fromPercentEncoding(lines[i])); };
    return Handover{field(0), field(1), field(2), field(3)};
}

}  // namespace morlo::guard
