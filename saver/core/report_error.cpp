/*
 * Builds the texts shown for an error code and puts up the message box. errorMessage picks the
 * program's own text for the code, or none for a silent one; given a FailedAt, it adds the line
 * that failureLine makes from the outcome, the shortened path and reasonOf. ReportError only shows
 * the result, so whether to go on or stop after an error stays with its caller.
 */
#include "report_error.h"

#include "platform/forms/message_box.h"

#include <QDir>

namespace morlo::core {

using platform::errors::Code;

// The fragments carry no full stop, because failureLine and the settings reader append one.
QString reasonOf(Code code) {
    switch (code) {
    case Code::None: return QStringLiteral("No error");
    case Code::OutOfMemory: return QStringLiteral("Not enough memory to hold it");
    case Code::SubscriptOutOfRange: return QStringLiteral("A value outside its table");
    case Code::DivisionByZero: return QStringLiteral("Division by zero");
    case Code::BadFileName: return QStringLiteral("Not a name the file system takes");
    case Code::FileNotFound: return QStringLiteral("No such file");
    case Code::FileAlreadyOpen: return QStringLiteral("The file is in use");
    case Code::DiskFull: return QStringLiteral("No space left on device");
    case Code::InputPastEnd: return QStringLiteral("The file ends in the middle of a record");
    case Code::DeviceUnavailable: return QStringLiteral("The drive cannot be reached, or is read-only");
    case Code::PermissionDenied: return QStringLiteral("Permission denied");
    case Code::PathNotFound: return QStringLiteral("No such folder");
    case Code::InvalidFileFormat: return QStringLiteral("The picture is damaged or cut off");
    case Code::InvalidPropertyValue: return QStringLiteral("A value out of range");
    case Code::InvalidPicture: return QStringLiteral("Not a picture this program reads");
    case Code::LibraryNotFound: return QStringLiteral("The transition engine libvantor.so cannot be loaded");
    case Code::EntryPointNotFound: return QStringLiteral("The transition engine has no SHOWBMP");
    // A code without words of its own is still told apart by its number.
    default: return QStringLiteral("Error %1").arg(platform::errors::number(code));
    }
}

QString shownPath(const QString& path) {
    const QString home = QDir::homePath();
    // Without this, a home of "/" would turn the root folder into "~".
    if (home.isEmpty() || home == QLatin1String("/")) return path;
    if (path == home) return QStringLiteral("~");
    // The added slash keeps /home/u10/a.bmp from matching a home of /home/u1. Cutting off only the
    // length of home leaves the slash in place, so /home/u1/a.bmp becomes ~/a.bmp.
    if (path.startsWith(home + QLatin1Char('/'))) return QLatin1Char('~') + path.mid(home.size());
    return path;
}

QString failureLine(Code code, const FailedAt& where) {
    // Each part brings its own separator, so an empty one leaves no stray colon: PermissionDenied
    // with neither path nor outcome gives just "Permission denied."
    const QString place = where.path.isEmpty() ? QString() : shownPath(where.path) + QStringLiteral(": ");
    const QString outcome = where.outcome.isEmpty() ? QString() : where.outcome + QStringLiteral(": ");
    return outcome + place + reasonOf(code) + QLatin1Char('.');
}

QString nothingSavedLine(const QString& path, Code code) {
    return failureLine(code, {path, QStringLiteral("Nothing was saved")});
}

std::optional<QString> errorMessage(Code code) {
    switch (code) {
    // These codes get no box, even when a path comes with them. reasonOf still has words for them,
    // for callers that build a line themselves.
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
    // Silence has to be asked for: a code not listed above reaches the user with its number.
    default: return QStringLiteral("Error ( %1).").arg(platform::errors::number(code));
    }
}

std::optional<QString> errorMessage(Code code, const FailedAt& where) {
    const auto text = errorMessage(code);
    // A silent code stays silent here, before the text is dereferenced below. With neither path
    // nor outcome a second line could add only the bare reason, so it is left out.
    if (!text || (where.path.isEmpty() && where.outcome.isEmpty())) return text;
    return *text + QLatin1Char('\n') + failureLine(code, where);
}

// The empty FailedAt keeps the box to the program's own text.
void ReportError(Code code) { ReportError(code, {}); }

void ReportError(Code code, const FailedAt& where) {
    if (const auto text = errorMessage(code, where))
        platform::forms::MsgBox(*text, platform::forms::Buttons::Ok, platform::forms::Icon::Exclamation);
}

}  // namespace morlo::core
