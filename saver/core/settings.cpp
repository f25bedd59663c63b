// The settings table drives reading, defaults and writing of morlo.ini.
#include "settings.h"

#include "platform/forms/message_box.h"
#include "platform/profile/profile_file.h"
#include "saver/core/report_error.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <tuple>

namespace morlo::core {

using platform::errors::Code;

namespace {

// How a key is read and held.
enum class Kind {
    Text,      // read with "" as the default
    YesNo,     // read with "False" as the default
    Own,       // read with the table's default
    LastPath,  // read with "", held with one blank appended
    Password,  // read with "", held in its salted form
};

// Where a setting's default comes from.
enum class From { Text, AppDir, Keep };

struct SettingRow {
    const char* key;
    QString Settings::*member;
    Kind kind;
    From from;
    const char* text;  // the default when `from` is Text
};

constexpr const char* kMessage1 =
    "This screensaver is password protected.  If you do not enter the correct password withing 10 seconds, you "
    "will be returned to t";
constexpr const char* kMessage2 =
    "That is not the correct password.  Either you don't belong here, or you've got a bad memory!";

// In the order of the file: reading and writing follow it.
constexpr std::array<SettingRow, 20> kSettingRows{{
    {"GFileDir", &Settings::GFileDir, Kind::Text, From::AppDir, ""},
    {"LastPath", &Settings::LastPath, Kind::LastPath, From::AppDir, ""},
    {"ShowType", &Settings::ShowType, Kind::Text, From::Text, "Seq"},
    {"Playspeed", &Settings::Playspeed, Kind::Text, From::Text, "5000"},
    {"PlayLength", &Settings::Password, Kind::Password, From::Keep, ""},
    {"PwdEnabled", &Settings::PwdEnabled, Kind::YesNo, From::Text, "0"},
    {"PwdMessage1", &Settings::PwdMessage1, Kind::Own, From::Text, kMessage1},
    {"PwdMessage2", &Settings::PwdMessage2, Kind::Own, From::Text, kMessage2},
    {"UseOverlay", &Settings::UseOverlay, Kind::YesNo, From::Text, "False"},
    {"OverlayShadows", &Settings::OverlayShadows, Kind::YesNo, From::Text, "False"},
    {"UseSound", &Settings::UseSound, Kind::YesNo, From::Text, "False"},
    {"SoundPath", &Settings::SoundPath, Kind::Own, From::AppDir, ""},
    {"SoundName", &Settings::SoundName, Kind::Own, From::Text, ""},
    {"SoundRepeat", &Settings::SoundRepeat, Kind::YesNo, From::Text, "False"},
    {"UseMidi", &Settings::UseMidi, Kind::YesNo, From::Text, "False"},
    {"MidiPath", &Settings::MidiPath, Kind::Own, From::AppDir, ""},
    {"MidiName", &Settings::MidiName, Kind::Own, From::Text, ""},
    {"MidiRepeat", &Settings::MidiRepeat, Kind::YesNo, From::Text, "False"},
    {"UseFX", &Settings::UseFX, Kind::YesNo, From::Text, "False"},
    {"ShowThumbs", &Settings::ShowThumbs, Kind::YesNo, From::Text, "False"},
}};

QString defaultOf(const SettingRow& row, const AppState& state) {
    return row.from == From::AppDir ? state.AppDir : QString::fromUtf8(row.text);
}

QString readDefault(const SettingRow& row, const AppState& state) {
    switch (row.kind) {
    case Kind::YesNo: return QStringLiteral("False");
    case Kind::Own: return defaultOf(row, state);
    case Kind::Text:
    case Kind::LastPath:
    case Kind::Password: return QString();
    }
    return QString();
}

QString settingsPath(const AppState& state) { return state.AppDir + kSettingsFile; }

struct ReadFile {
    Settings settings;
    PictureOptions pictures;
    QString fault;  // why the file cannot be used; empty when it can
};

const QString kDamagedPassword = QStringLiteral("PlayLength holds no password this program can read.");

// All twenty values and the picture options, or why the file or a value cannot be
// used.
ReadFile readSettings(const AppState& state) {
    const QString path = settingsPath(state);
    platform::profile::ProfileFile file(path);
    if (const Code c = file.load(); c != Code::None) return {{}, {}, reasonOf(c) + QLatin1Char('.')};
    Settings read = state.settings;
    for (const SettingRow& row : kSettingRows) {
        const QString value = file.get(kSettingsSection, QString::fromLatin1(row.key), readDefault(row, state));
        switch (row.kind) {
        case Kind::LastPath: read.*row.member = value + QLatin1Char(' '); break;
        case Kind::Password: {
            // Cut short by a NUL, what is left could read as no password at all.
            if (file.cutShort(kSettingsSection, QString::fromLatin1(row.key))) return {{}, {}, kDamagedPassword};
            const std::optional<QString> password = passwordFromStored(value);
            if (!password) return {{}, {}, kDamagedPassword};
            read.*row.member = *password;
            break;
        }
        default: read.*row.member = value; break;
        }
    }
    return ReadFile{read, readPictureOptions(file), {}};
}

}  // namespace

void applyDefaultSettings(AppState& state) {
    for (const SettingRow& row : kSettingRows)
        if (row.from != From::Keep) state.settings.*row.member = defaultOf(row, state);
    state.pictureOptions = PictureOptions{};
}

SettingsFound LoadSettings(AppState& state) {
    if (!QFileInfo::exists(settingsPath(state)) && !QFileInfo(settingsPath(state)).isSymLink()) {
        applyDefaultSettings(state);
        return SettingsFound::None;
    }
    const ReadFile read = readSettings(state);
    if (read.fault.isEmpty()) {
        state.settings = read.settings;
        state.pictureOptions = read.pictures;
        return SettingsFound::Read;
    }
    platform::forms::MsgBox(kSettingsMissingMessage + QLatin1Char('\n') + shownPath(settingsPath(state)) +
                                QStringLiteral(": ") + read.fault,
                            platform::forms::Buttons::Ok, platform::forms::Icon::None);
    applyDefaultSettings(state);
    return SettingsFound::Damaged;
}

Code SaveSettings(const AppState& state) {
    QDir().mkpath(state.AppDir);
    platform::profile::ProfileFile file(settingsPath(state));
    if (const Code c = file.load(); c != Code::None && !platform::profile::isMissing(c)) return c;
    // Each key's own result is not looked at; the save's is.
    for (const SettingRow& row : kSettingRows)
        std::ignore = file.set(kSettingsSection, QString::fromLatin1(row.key), state.settings.*row.member);
    writePictureOptions(file, state.pictureOptions);
    return file.save();
}

}  // namespace morlo::core
