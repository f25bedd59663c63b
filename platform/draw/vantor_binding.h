// The program's way to the transition engine: libvantor.so is loaded by name at the
// first call and its SHOWBMP entry resolved; the program never links the engine.
#pragma once

#include "platform/draw/draw.h"
#include "platform/errors/errors.h"

#include <cstdint>
#include <string>

namespace platform::draw {

// Runs one transition. The library is looked for, in order: the file named by
// setVantorLibrary or by the environment variable MORLO_VANTOR (only there when
// given), then <directory of the executable>/../<private libdir>/libvantor.so (installed),
// <directory of the executable>/../lib/libvantor.so (built), then "libvantor.so" on
// the loader's search path. Returns LibraryNotFound or EntryPointNotFound when
// the call cannot be made; *result (when not null) receives SHOWBMP's result.
errors::Code ShowBmp(DrawSurface hdcDest, int16_t xDest, int16_t yDest, int16_t width,
                     int16_t height, DrawSurface hdcSrc, int16_t xSrc, int16_t ySrc,
                     int16_t effect, int16_t delay, int16_t grain, int16_t* result);

// Names the library file explicitly (empty: back to the search above) and forgets
// the library loaded so far, so that the next call loads again.
void setVantorLibrary(const std::string& path);

}  // namespace platform::draw
