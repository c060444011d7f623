// zeva [PROBLEM_FILE]
// zeva --version
//
// The program. The data directory comes from the settings ("Opath", written
// by zeva-setup); a problem file named on the command line is opened at start.
// The first start of a user with no data directory recorded sets it up from
// the installed sample data, as zeva-setup does. --version prints the
// program's version and commit, without a display.

#include "platform/ui/accesskeys.h"
#include "shell/app/programwiring.h"
#include "shell/startup.h"
#include "shell/ui/application.h"
#include "shell/ui/standardshellwindow.h"
#include "tools/datasetup.h"

#include "zeva/buildversion.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("zeva %s\n", ZEVA_VERSION_TEXT);
        return 0;
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("zeva"));
    // The desktop entry's name: desktops find the program's icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zeva.Zeva"));
    zeva::installQtTurkish();
    zeva::installAccessKeys();
    zeva::QtStartupOptions options;
    options.prepareData = [](zeva::UserPort& port) {
        return zeva::prepareDataDirectory(port, zeva::sampleDataDirectory());
    };
    // The other parts of the program add their commands to the main window.
    options.wireMainWindow = [](zeva::STANDARDSHELLWINDOW& w) { zeva::wireProgramWindow(w); };
    zeva::QtStartupHost host(std::move(options));
    zeva::APP application(host);
    return application.START(app.arguments());
}
