#include "ui/app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace vantelsor::ui {
namespace {

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

// Every option of the program is declared here, in one place.
CommandLine CommandLine::Parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(Latin1("IP KVM console client"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption demo(
        Latin1("demo"),
        Latin1("Start a simulated device inside the client and open the login dialog "
               "filled in for it."));
    const QCommandLineOption settings(Latin1("settings"),
                                      Latin1("Keep the settings in FILE instead of config.ini."),
                                      Latin1("FILE"));
    parser.addOption(demo);
    parser.addOption(settings);
    // Without an application object, process() takes the name and version that
    // main() set on QCoreApplication, and exits on --help, --version or an error.
    parser.process(arguments);

    CommandLine line;
    line.demo = parser.isSet(demo);
    line.settingsPath = parser.value(settings);
    return line;
}

}  // namespace vantelsor::ui
