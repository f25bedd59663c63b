/*
 * Reads outside the table give empty text, while writes grow it as needed. Rows stay exactly
 * `fields_` wide, which is why checking `j` against `fields_` is enough.
 */
#include "slide_table.h"

namespace morlo::core {

QString SlideTable::field(int i, int j) const {
    if (i < 0 || i >= count() || j < 0 || j >= fields_) return {};
    return rows_[i][j];
}

void SlideTable::setField(int i, int j, const QString& value) {
    if (i < 0 || j < 0 || j >= fields_) return;
    ensure(i);
    rows_[i][j] = value;
}

void SlideTable::ensure(int index) {
    while (index > upper()) rows_.emplace_back(fields_, QString());
}

void SlideTable::truncate(int upperIndex) {
    if (upperIndex < 0) upperIndex = 0;
    // Growing first leaves `resize` only rows to cut; rows it added itself would have no fields.
    ensure(upperIndex);
    rows_.resize(upperIndex + 1);
}

void SlideTable::setRecord(int i, const QStringList& r) {
    if (i < 0) return;
    ensure(i);
    QStringList padded = r.mid(0, fields_);
    while (padded.size() < fields_) padded.append(QString());
    rows_[i] = padded;
}

}  // namespace morlo::core
