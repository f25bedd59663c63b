/* The transition engine's exported entry points (libvantor.so). */
#pragma once

#include "platform/draw/draw.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VANTOR_API __attribute__((visibility("default")))

/* Animates the change in the W × H rectangle at (xDest, yDest) of hdcDest to the
 * picture in hdcSrc at (xSrc, ySrc), and leaves that picture there. Returns 1. */
VANTOR_API int16_t SHOWBMP(DrawSurface hdcDest, int16_t xDest, int16_t yDest, int16_t width,
                           int16_t height, DrawSurface hdcSrc, int16_t xSrc, int16_t ySrc,
                           int16_t effect, int16_t delay, int16_t grain);
VANTOR_API int16_t showBMP(DrawSurface hdcDest, int16_t xDest, int16_t yDest, int16_t width,
                           int16_t height, DrawSurface hdcSrc, int16_t xSrc, int16_t ySrc,
                           int16_t effect, int16_t delay, int16_t grain);

/* Unload notification. Returns 1. */
VANTOR_API int16_t WEP(int16_t exitType);

/* For tests: replaces the wait after each intermediate frame (null: the steady clock
 * again). The sleeper receives the number of microseconds to wait. */
typedef void (*VantorSleep)(void* context, int64_t microseconds);
VANTOR_API void vantor_test_set_sleep(VantorSleep sleep, void* context);

#ifdef __cplusplus
}
#endif
