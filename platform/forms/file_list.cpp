#include "file_list.h"

#include <QDir>
#include <QFileInfo>

namespace platform::forms {

namespace {
QString withoutTrailingBlanks(QString s) {
    while (s.endsWith(QLatin1Char(' '))) s.chop(1);
    return s;
}
}  // namespace

platform::errors::Code FileList::setPath(const QString& directory) {
    const QString dir = withoutTrailingBlanks(directory);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return platform::errors::Code::PathNotFound;
    path_ = dir;
    refresh();
    return platform::errors::Code::None;
}

void FileList::setPattern(const QString& pattern) {
    pattern_ = pattern;
    if (!path_.isEmpty()) refresh();
}

QString FileList::List(int i) const {
    if (i < 0 || i >= names_.size()) return {};
    return names_[i];
}

void FileList::refresh() {
    QDir dir(path_);
    dir.setNameFilters(pattern_.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    // Hidden files (a leading dot) stay out, as in the desktop's own file list.
    dir.setFilter(QDir::Files | QDir::Readable);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    names_ = dir.entryList();
}

}  // namespace platform::forms
