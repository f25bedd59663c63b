/*
 * Edits the rows of PlayList in place. Insertion moves rows and raises ValidCount, while removal
 * and clearing only blank them and leave the count alone, which is why hasEntry tests the name as
 * well as the range. refillPlaylist takes the count anew from the table's upper index.
 */
#include "playlist_edit.h"

#include <algorithm>

namespace morlo::core {

bool hasEntry(const AppState& state, int row) {
    return row >= 0 && row < state.ValidCount && !state.tables.PlayList.field(row, PathField::FileName).isEmpty();
}

PlaylistEntry entryAt(const AppState& state, int row) {
    const SlideTable& list = state.tables.PlayList;
    return {list.field(row, PathField::Directory), list.field(row, PathField::FileName)};
}

void insertAfterListPos(AppState& state, const PlaylistEntry& entry) {
    SlideTable& list = state.tables.PlayList;
    const int at = state.ListPos < 0 ? 0 : state.ListPos + 1;
    state.ValidCount += 1;
    // A stale ListPos beyond the table still keeps the chosen picture.
    list.ensure(std::max(state.ValidCount, at));
    // Runs from the bottom up so that no record is overwritten before it is copied: with ListPos 1
    // and three rows, row 3 goes to 4, then 2 to 3, and row 2 is free for the entry.
    for (int i = state.ValidCount; i > at; --i) list.setRecord(i, list.record(i - 1));
    list.setRecord(at, {entry.directory, entry.name});
}

bool removeEntry(AppState& state, int row) {
    if (!hasEntry(state, row)) return false;
    state.tables.PlayList.setRecord(row, {QString(), QString()});
    return true;
}

bool pasteEntry(AppState& state, int row, const PlaylistEntry& copied) {
    if (!hasEntry(state, row)) return false;
    state.tables.PlayList.setRecord(row, {copied.directory, copied.name});
    return true;
}

void clearPlaylist(AppState& state) {
    for (int i = 0; i <= state.ValidCount; ++i) state.tables.PlayList.setRecord(i, {QString(), QString()});
}

QStringList refillPlaylist(AppState& state) {
    const SlideTable& list = state.tables.PlayList;
    QStringList names;
    for (int i = 0; i < list.upper(); ++i) names.append(list.field(i, PathField::FileName));
    state.ValidCount = list.upper();
    // With three names a ListPos of 7 becomes 2; with none it becomes -1, which makes the next
    // insertion start at row 0.
    if (state.ListPos > names.size() - 1) state.ListPos = static_cast<int>(names.size()) - 1;
    return names;
}

}  // namespace morlo::core
