// The usage and version texts.
#include "usage.h"

namespace morlo::core {

// Help is tested before version, so "--version -h" gives Help whichever comes first. The match is
// on whole arguments and case-sensitive: "-H" or "--helpme" asks for nothing here.
CommandLineRequest requestOf(const QStringList& arguments) {
    if (arguments.contains(QLatin1String("-h")) || arguments.contains(QLatin1String("--help")))
        return CommandLineRequest::Help;
    if (arguments.contains(QLatin1String("--version"))) return CommandLineRequest::Version;
    // An empty list, "/S", "-root" and misspelt options all end here alike. This function reports
    // no error, so telling them apart is left to the caller.
    return CommandLineRequest::Run;
}

// The text is one template with a single place, %1, filled with `appDir` as it is given.
// QString::arg takes any percent sign followed by a digit as a place, so another one added to the
// text would change what gets filled. The option and directory lists are plain prose: nothing ties
// them to the code that acts on them, so a change there must be repeated here by hand.
QString usageText(const QString& appDir) {
    return QStringLiteral(
               "Usage: morlo [/S]\n"
               "       morlo -root | -window-id ID\n"
               "       morlo -h | --help | --version\n"
               "\n"
               "Morlo Slideshow Screensaver: a slideshow of .BMP and .WMF pictures.\n"
               "\n"
               "  /S           run the show full screen (either case, as the only argument);\n"
               "               started in any other way it opens the setup window\n"
               "  -root        draw the show on the root window, or into the window named\n"
               "               by $XSCREENSAVER_WINDOW when that is set, as a display hack\n"
               "               of XScreenSaver\n"
               "  -window-id ID, --window-id ID\n"
               "               draw the show into the X window ID (decimal or 0x hex) at\n"
               "               its size; without arguments, $XSCREENSAVER_WINDOW names it.\n"
               "               As a display hack the show asks no password, takes no input\n"
               "               and shows no boxes (their texts go to stderr); it ends on\n"
               "               SIGTERM or when its window goes away\n"
               "  -h, --help   print this help and exit\n"
               "  --version    print the version and exit\n"
               "\n"
               "Its files (the settings morlo.ini and the slide tables MORLOLST.DAT,\n"
               "MORLOSND.DAT, MORLOTRN.DAT and MORLOTXT.OVR) live in one directory:\n"
               "  1. $MORLO_DIR, when it is set;\n"
               "  2. else the directory of the morlo executable, when it holds morlo.ini;\n"
               "  3. else ${XDG_CONFIG_HOME:-~/.config}/morlo/, created on the first run.\n"
               "Here that is: %1\n")
        .arg(appDir);
}

// Ends with its own newline, as the usage does, so the caller can print it unchanged.
QString versionText(const QString& version) { return QStringLiteral("morlo %1\n").arg(version); }

}  // namespace morlo::core
