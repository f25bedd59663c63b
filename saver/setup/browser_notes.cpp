/*
 * Words the status-line notes for folders and files the disk refuses, and ties them to the
 * directory list's signals. Each connection keeps its own copy of the sink.
 */
#include "browser_notes.h"

#include "platform/forms/dir_list.h"
#include "platform/forms/file_list_box.h"

#include <QFileInfo>

namespace morlo::setup {

QString folderRefusedNote(const QString& directory) {
    // "/" has no last part, so `fileName` is empty and the note shows the whole path.
    const QString name = QFileInfo(directory).fileName();
    return QStringLiteral("The folder \"%1\" cannot be opened.").arg(name.isEmpty() ? directory : name);
}

QString filesLeftOutNote(int count) {
    if (count == 1) return QStringLiteral("1 file here cannot be read and is not listed.");
    return QStringLiteral("%1 files here cannot be read and are not listed.").arg(count);
}

void noteRefusals(platform::forms::DirList* dirs, const platform::forms::FileListBox* files,
                  const platform::forms::HelpSink& statusLine) {
    QObject::connect(dirs, &platform::forms::DirList::OpenRefused, dirs,
                     [statusLine](const QString& directory) { statusLine(folderRefusedNote(directory)); });
    // `files` is held as a plain pointer, so it must live while `dirs` can still emit.
    QObject::connect(dirs, &platform::forms::DirList::Change, dirs, [files, statusLine] {
        if (files->Unreadable() > 0) statusLine(filesLeftOutNote(files->Unreadable()));
    });
}

}  // namespace morlo::setup
