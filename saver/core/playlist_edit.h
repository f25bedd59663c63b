// The playlist commands of the setup as edits of the `PlayList` table: insert after
// the current position, remove, copy, paste, clear, and the refill that tells the
// list box what to show. Only `PlayList`, `ValidCount` and `ListPos` change: the
// transition, sound and overlay of position k stay at position k, whichever picture
// then stands there. Remove, paste and clear leave emptied rows that
// `ValidatePlaylist` drops afterwards, as the setup runs it after every command.
#pragma once

#include "saver/core/app_state.h"

#include <QString>
#include <QStringList>

namespace morlo::core {

struct PlaylistEntry {
    QString directory;
    QString name;
    bool operator==(const PlaylistEntry&) const = default;
};

// A row holding a picture: one of the first ValidCount rows, with a name.
bool hasEntry(const AppState& state, int row);
PlaylistEntry entryAt(const AppState& state, int row);

// The add-image dialog's OK: the entry becomes row ListPos + 1 (row 0 for a ListPos
// below 0), the rows after it move down one, ValidCount grows by one.
void insertAfterListPos(AppState& state, const PlaylistEntry& entry);

// Each changes nothing and returns false when `row` holds no entry (an empty playlist).
bool removeEntry(AppState& state, int row);
bool pasteEntry(AppState& state, int row, const PlaylistEntry& copied);

// Empties rows 0 .. ValidCount.
void clearPlaylist(AppState& state);

// The names the list box shows (rows 0 .. upper - 1); ValidCount becomes the upper
// index and ListPos is cut to the last shown row (-1 for none).
QStringList refillPlaylist(AppState& state);

}  // namespace morlo::core
