// Any bytes as each of the four slide-table files: read into the tables, made ready
// for a show, written elsewhere and read back, which must give the same tables.
#include "fuzz_files.h"
#include "platform/forms/message_box.h"
#include "saver/core/data_files.h"
#include "saver/core/text_numbers.h"

#include <QDir>
#include <cstddef>
#include <cstdint>

namespace {

using namespace morlo::core;

// Checks that slide tables survive a save and reload. The input is loaded from a scratch folder,
// completed by the default and transition steps, saved to a second folder and loaded into a fresh
// state; a difference in one of these four tables traps, which the fuzzer reports as a crash.
// Playlist validation runs last.
constexpr auto kTables = {&SlideTables::PlayList, &SlideTables::SlideSounds, &SlideTables::SlideTransitions,
                          &SlideTables::SlideOverlays};

bool same(const SlideTable& a, const SlideTable& b) {
    if (a.count() != b.count()) return false;
    // upper() is the last valid index, hence the inclusive bound.
    for (int i = 0; i <= a.upper(); ++i)
        if (a.record(i) != b.record(i)) return false;
    return true;
}

void loadAll(AppState& state) {
    LoadPlaylist(state);
    LoadOverlayText(state);
    LoadTransitions(state);
    LoadSounds(state);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs once per process; the handler answers Ok so that no message box waits for a user.
    static const QString savedDir = [] {
        platform::forms::setMessageHandler(
            [](const platform::forms::MessageRequest&) { return platform::forms::Answer::Ok; });
        QDir().mkpath(fuzzing::scratchDir() + "saved");
        return fuzzing::scratchDir() + "saved/";
    }();
    for (const QString* name : {&kPlaylistFile, &kSoundsFile, &kTransitionsFile, &kOverlayFile})
        fuzzing::putScratch(*name, reinterpret_cast<const char*>(data), qsizetype(size));

    AppState state;
    state.AppDir = fuzzing::scratchDir();
    loadAll(state);
    FillOverlayDefaults(state);
    SyncTransitions(state);
    const SlideTable& transitions = state.tables.SlideTransitions;
    // Volatile keeps the compiler from dropping the sum as unused.
    volatile double sum = 0;
    for (int i = 0; i <= transitions.upper(); ++i)
        for (int j = 0; j < transitions.fields(); ++j) sum = sum + Val(transitions.field(i, j));

    state.AppDir = savedDir;
    // A refused save ends the run quietly, as there is nothing to compare.
    if (SaveDataFiles(state) != platform::errors::Code::None) return 0;
    AppState reread;
    reread.AppDir = savedDir;
    loadAll(reread);
    for (const auto table : kTables)
        if (!same(state.tables.*table, reread.tables.*table)) __builtin_trap();

    // Comes after the comparison because it may alter the state.
    ValidatePlaylist(state);
    if (state.ValidCount < 0 || state.ValidCount > state.tables.PlayList.upper()) __builtin_trap();
    return 0;
}
