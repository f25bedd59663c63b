// Loading the engine by name: a missing library and a missing entry give their
// run-time codes; the real libvantor.so is found explicitly, through MORLO_VANTOR
// and beside the executable, and its SHOWBMP runs.
#include "platform/draw/vantor_binding.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using platform::draw::setVantorLibrary;
using platform::draw::ShowBmp;
using platform::errors::Code;

// NO EFFECT on 4 × 3 surfaces: the destination ends as the source.
Code showNoEffect(int16_t* result, bool* copied) {
    // Both surfaces have the same size and the copy runs from 0, 0 to 0, 0, so index 5 names the
    // same pixel in each. The marker turning up in `d` therefore shows that the copy took place.
    DrawSurface d = draw_create(4, 3), s = draw_create(4, 3);
    draw_pixels(s)[5] = 0xFF00FF00u;
    const Code code = ShowBmp(d, 0, 0, 4, 3, s, 0, 0, 8, 0, 10, result);
    *copied = draw_pixels(d)[5] == 0xFF00FF00u;
    draw_destroy(s);
    draw_destroy(d);
    return code;
}

// One way of naming the library and the code ShowBmp must then give. With both pointers null the
// binding is left to its own search.
struct LoadCase {
    const char* what;
    const char* explicitPath;  // null: the search
    const char* environment;   // null: unset
    Code code;
};
// gtest finds this overload by the argument's type and uses it to print the parameter; without it
// a failure would show the struct as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.what; }

class Loading : public testing::TestWithParam<LoadCase> {
protected:
    // The variable and the explicit path both belong to the whole process, so a value left behind
    // would decide how the next case loads.
    void TearDown() override {
        unsetenv("MORLO_VANTOR");
        setVantorLibrary("");
    }
};

TEST_P(Loading, GivesTheCodeAndCallsTheEngineWhenFound) {
    const LoadCase& c = GetParam();
    // Cleared as well as set, so that a value inherited from the calling shell cannot answer for
    // the rows that expect a search.
    if (c.environment) setenv("MORLO_VANTOR", c.environment, 1);
    else unsetenv("MORLO_VANTOR");
    setVantorLibrary(c.explicitPath ? c.explicitPath : "");
    int16_t result = 0;
    bool copied = false;
    EXPECT_EQ(showNoEffect(&result, &copied), c.code);
    // A run of the engine puts 1 here. After a failed load the 0 from above must still stand.
    EXPECT_EQ(result, c.code == Code::None ? 1 : 0);
    EXPECT_EQ(copied, c.code == Code::None);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, Loading,
    testing::Values(LoadCase{"explicit path", VANTOR_LIBRARY, nullptr, Code::None},
                    LoadCase{"named by MORLO_VANTOR", nullptr, VANTOR_LIBRARY, Code::None},
                    LoadCase{"beside the executable's library directory", nullptr, nullptr, Code::None},
                    LoadCase{"missing file", "/nonexistent/libvantor.so", nullptr, Code::LibraryNotFound},
                    LoadCase{"MORLO_VANTOR names a missing file", nullptr, "/nonexistent/libvantor.so",
                             Code::LibraryNotFound},
                    LoadCase{"a library without SHOWBMP", DRAW_LIBRARY, nullptr, Code::EntryPointNotFound}));

// A plain TEST does not run the fixture's TearDown, which is why this one undoes its own settings
// at the end.
TEST(Loading, TheLoadedEntryIsKeptForLaterCalls) {
    setVantorLibrary(VANTOR_LIBRARY);
    int16_t result = 0;
    bool copied = false;
    ASSERT_EQ(showNoEffect(&result, &copied), Code::None);
    setenv("MORLO_VANTOR", "/nonexistent/libvantor.so", 1);
    EXPECT_EQ(showNoEffect(&result, &copied), Code::None);
    unsetenv("MORLO_VANTOR");
    setVantorLibrary("");
}

}  // namespace
