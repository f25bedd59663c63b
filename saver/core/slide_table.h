// A table of text records addressed by slide index; never empty.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace morlo::core {

class SlideTable {
public:
    explicit SlideTable(int fields) : fields_(fields) { reset(); }

    int fields() const { return fields_; }
    int upper() const { return static_cast<int>(rows_.size()) - 1; }
    int count() const { return static_cast<int>(rows_.size()); }

    // Field j of record i; records and fields out of range read as empty text.
    QString field(int i, int j) const;
    void setField(int i, int j, const QString& value);

    // Grows the table with empty records so that record `index` exists.
    void ensure(int index);
    // Keeps records 0..upperIndex (at least one record).
    void truncate(int upperIndex);
    void reset() { rows_.assign(1, QStringList(fields_, QString())); }

    const QStringList& record(int i) const { return rows_.at(i); }
    void setRecord(int i, const QStringList& r);

private:
    int fields_;
    std::vector<QStringList> rows_;
};

}  // namespace morlo::core
