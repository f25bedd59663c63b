/*
 * Passes the Exclusive choice on to QButtonGroup's own exclusive setting.
 */
#include "control_array.h"

namespace platform::forms {

ControlArray::ControlArray(QObject* parent, Exclusive exclusive) : QButtonGroup(parent) {
    setExclusive(exclusive == Exclusive::Yes);
}

}  // namespace platform::forms
