/*
 * Passes help requests to one process-wide handler, which setHelpHandler() swaps; while it is
 * empty, ShowHelp() does nothing.
 */
#include "help.h"

#include <utility>

namespace platform::forms {

namespace {
HelpHandler& handler() {
    static HelpHandler h;
    return h;
}
}  // namespace

void ShowHelp(const QString& file, int context) {
    if (handler()) handler()(HelpRequest{file, context});
}

HelpHandler setHelpHandler(HelpHandler h) {
    std::swap(handler(), h);
    return h;
}

}  // namespace platform::forms
