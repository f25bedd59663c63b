// Any bytes as morlo.ini, through the profile functions as the settings use them:
// every key read, written back as read, the file saved and read again, which must
// give the same values; a key in another section survives the write.
#include "fuzz_files.h"
#include "platform/profile/profile_file.h"
#include "saver/core/settings.h"

#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace {

using platform::errors::Code;
using platform::profile::ProfileFile;

const QStringList kKeys{"GFileDir",   "LastPath",    "ShowType",    "Playspeed",   "PlayLength",
                        "PwdEnabled", "PwdMessage1", "PwdMessage2", "UseOverlay",  "OverlayShadows",
                        "UseSound",   "SoundPath",   "SoundName",   "SoundRepeat", "UseMidi",
                        "MidiPath",   "MidiName",    "MidiRepeat",  "UseFX",       "ShowThumbs"};

QStringList valuesIn(const ProfileFile& file) {
    QStringList values;
    for (const QString& key : kKeys) values << file.get(morlo::core::kSettingsSection, key, QStringLiteral("-"));
    values << file.get(QStringLiteral("Other"), QStringLiteral("Key"), QStringLiteral("-"));
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path =
        fuzzing::putScratch(morlo::core::kSettingsFile, reinterpret_cast<const char*>(data), qsizetype(size));
    ProfileFile file(path);
    if (file.load() != Code::None) return 0;
    const QStringList before = valuesIn(file);
    if (platform::profile::GetPrivateProfileString(morlo::core::kSettingsSection, kKeys[0], "-", path) != before[0])
        __builtin_trap();
    for (qsizetype i = 0; i < kKeys.size(); ++i)
        if (file.set(morlo::core::kSettingsSection, kKeys[i], before[i]) != Code::None) __builtin_trap();
    if (file.save() != Code::None) return 0;

    ProfileFile again(path);
    if (again.load() != Code::None) __builtin_trap();
    if (valuesIn(again) != before) __builtin_trap();
    return 0;
}
