// The four table files read line by line into their tables and written back atomically.
#include "data_files.h"

#include "platform/forms/message_box.h"
#include "platform/profile/profile_file.h"
#include "platform/profile/text_file.h"
#include "saver/core/report_error.h"

#include <QDir>
#include <QFileInfo>
#include <array>

namespace morlo::core {

using platform::errors::Code;

namespace {

struct TableFile {
    const QString* name;
    SlideTable SlideTables::*table;
    const QString* missingMessage;  // null: failures pass silently
};

const TableFile kOverlays{&kOverlayFile, &SlideTables::SlideOverlays, nullptr};
const TableFile kPlaylist{&kPlaylistFile, &SlideTables::PlayList, &kPlaylistMissingMessage};
const TableFile kSounds{&kSoundsFile, &SlideTables::SlideSounds, &kSoundsMissingMessage};
const TableFile kTransitions{&kTransitionsFile, &SlideTables::SlideTransitions, &kTransitionsMissingMessage};

const std::array<const TableFile*, 4> kSaveOrder{&kOverlays, &kPlaylist, &kSounds, &kTransitions};

// Every save writes all four files, so none at all is a first run, while one
// missing beside the others was lost.
bool anyDataFileExists(const QString& appDir) {
    for (const TableFile* file : kSaveOrder)
        if (QFileInfo::exists(appDir + *file->name)) return true;
    return false;
}

void reportLoadFailure(const AppState& state, const TableFile& file, Code code) {
    if (!file.missingMessage) return;
    if (platform::profile::isMissing(code)) {
        if (anyDataFileExists(state.AppDir))
            platform::forms::MsgBox(*file.missingMessage, platform::forms::Buttons::Ok, platform::forms::Icon::None);
        return;
    }
    ReportError(code, {state.AppDir + *file.name, {}});
}

// Fills the table field by field, record by record, as the lines come.
void loadTable(AppState& state, const TableFile& file) {
    SlideTable& table = state.tables.*file.table;
    table.reset();
    const platform::profile::TextRead read =
        platform::profile::readTextFile(state.AppDir + *file.name, kMaxDataFileBytes);
    if (read.code != Code::None) {
        reportLoadFailure(state, file, read.code);
        return;
    }
    const QStringList lines = read.lines();
    qsizetype next = 0;
    for (int i = 0; next < lines.size(); ++i) {
        for (int j = 0; j < table.fields(); ++j) {
            if (next >= lines.size()) {
                reportLoadFailure(state, file, Code::InputPastEnd);
                return;
            }
            table.setField(i, j, lines[next++]);
        }
    }
}

QStringList linesOf(const SlideTable& table) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(table.count()) * table.fields());
    for (int i = 0; i <= table.upper(); ++i) lines.append(table.record(i));
    return lines;
}

// A stored directory may end in blanks that are no part of its name.
bool imageExists(const QStringList& record) {
    const QString& name = record.at(PathField::FileName);
    if (name.isEmpty()) return false;
    return QFileInfo(joinPath(asDirectory(record.at(PathField::Directory)), name)).isFile();
}

}  // namespace

void LoadPlaylist(AppState& state) { loadTable(state, kPlaylist); }
void LoadOverlayText(AppState& state) { loadTable(state, kOverlays); }
void LoadTransitions(AppState& state) { loadTable(state, kTransitions); }
void LoadSounds(AppState& state) { loadTable(state, kSounds); }

Code SaveDataFiles(const AppState& state, QString* failedFile) {
    QDir().mkpath(state.AppDir);
    Code first = Code::None;
    for (const TableFile* file : kSaveOrder) {
        const QString path = state.AppDir + *file->name;
        const Code c = platform::profile::writeTextLines(path, linesOf(state.tables.*file->table));
        if (first == Code::None && c != Code::None) {
            first = c;
            if (failedFile) *failedFile = path;
        }
    }
    return first;
}

void ValidatePlaylist(AppState& state) {
    // A ListPos beyond the table would add empty records, and the walk drops every
    // empty record, so the table is walked as it is.
    SlideTable& list = state.tables.PlayList;
    SlideTable kept(list.fields());
    int count = 0;
    for (int i = 0; i <= list.upper(); ++i)
        if (imageExists(list.record(i))) kept.setRecord(count++, list.record(i));
    kept.ensure(count);
    list = kept;
    state.ValidCount = count;
}

void SyncTransitions(AppState& state) {
    state.tables.SlideTransitions.ensure(state.tables.PlayList.upper());
}

void FillOverlayDefaults(AppState& state) {
    static const std::array<std::pair<int, QString>, 4> kDefaults{{
        {1, QStringLiteral("Arial")},
        {2, QStringLiteral("0")},
        {3, QStringLiteral("12")},
        {4, QStringLiteral("Center")},
    }};
    SlideTable& overlays = state.tables.SlideOverlays;
    for (int i = 0; i <= overlays.upper(); ++i)
        for (const auto& [field, value] : kDefaults)
            if (overlays.field(i, field).isEmpty()) overlays.setField(i, field, value);
}

}  // namespace morlo::core
