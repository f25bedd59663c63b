#include "report_error.h"

#include "platform/forms/message_box.h"

namespace morlo::core {

using platform::errors::Code;

std::optional<QString> ErrorMessage(Code code) {
    switch (code) {
    case Code::SubscriptOutOfRange:
    case Code::DivisionByZero:
    case Code::InvalidPicture:
    case Code::InvalidPropertyValue:
    case Code::None: return std::nullopt;
    case Code::BadFileName:
        return QStringLiteral("One of the Morlo setup files cannot be found.  You will need to setup Morlo to "
                              "restore the missing file(s).");
    case Code::FileNotFound:
        return QStringLiteral("A required file has been moved, or no longer exists.  Please run Morlo setup to "
                              "restore the missing file(s).");
    case Code::FileAlreadyOpen:
    case Code::InputPastEnd:
        return QStringLiteral("One of Morlo's required files has been corrupted.  Morlo will create a new file "
                              "which will be saved when you exit setup.");
    case Code::DeviceUnavailable: return QStringLiteral("Could not access the selected drive.");
    case Code::OutOfMemory: return QStringLiteral("Out of memory.");
    case Code::PathNotFound: return QStringLiteral("Selected path cannot be found.");
    case Code::InvalidFileFormat:
        return QStringLiteral("The selected file has been moved, is corrupted, or no longer exists.  Please check "
                              "your selected images in the screensaver setup.\r\r"
                              "                   NOW  BLANKING  SCREEN");
    default: return QStringLiteral("Error ( %1).").arg(platform::errors::number(code));
    }
}

void ReportError(Code code) {
    if (const auto text = ErrorMessage(code))
        platform::forms::MsgBox(*text, platform::forms::Buttons::Ok, platform::forms::Icon::Exclamation);
}

}  // namespace morlo::core
