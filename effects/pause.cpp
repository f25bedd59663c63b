// The wait after each intermediate frame: the destination is flushed so the frame
// is seen, then the thread sleeps `delay` microseconds on the steady clock. A
// destination marked interrupted (its owner's user wants the end) gets neither; the
// families stop their steps there and the call goes on to its final frame.
#include "effects/call.h"
#include "effects/vantor.h"

#include <chrono>
#include <thread>

namespace effects {
namespace {

void sleepSteady(void*, int64_t microseconds) {
    std::this_thread::sleep_until(std::chrono::steady_clock::now() +
                                  std::chrono::microseconds(microseconds));
}

VantorSleep sleeper = sleepSteady;
void* sleeperContext = nullptr;

}  // namespace

void endFrame(const Call& c) {
    if (draw_interrupted(c.dest)) return;
    draw_flush(c.dest);
    // The flush callback is where the owner learns of input, so it may set the mark.
    if (c.delay > 1 && !draw_interrupted(c.dest)) sleeper(sleeperContext, c.delay);
}

}  // namespace effects

extern "C" void vantor_test_set_sleep(VantorSleep sleep, void* context) {
    effects::sleeper = sleep ? sleep : effects::sleepSteady;
    effects::sleeperContext = sleep ? context : nullptr;
}
