// What the file browsers of the setup and its dialogs say on the status line when the
// disk refuses the user: a folder that cannot be opened, files left out of the list
// because they cannot be read.
#pragma once

#include "platform/forms/status_help.h"

#include <QString>

namespace platform::forms {
class DirList;
class FileListBox;
}  // namespace platform::forms

namespace morlo::setup {

QString folderRefusedNote(const QString& directory);
QString filesLeftOutNote(int count);

// Writes those notes into `statusLine` as they happen. Call after the window's own
// reaction to a directory change is connected, so that the file list is read first.
void noteRefusals(platform::forms::DirList* dirs, const platform::forms::FileListBox* files,
                  const platform::forms::HelpSink& statusLine);

}  // namespace morlo::setup
