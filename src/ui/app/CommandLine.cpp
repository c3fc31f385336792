/*
 * Declares every option on one QCommandLineParser and reads the arguments twice. ReadEarly parses
 * the raw argv before the application object exists and answers --help and --version itself. Check
 * then processes the list Qt left and refuses a --lang value that res::ParseLanguage does not
 * accept. The accessors read the parser's state once Check has passed. language() turns --lang
 * into a res::Language, or nothing when the option is absent.
 */
#include "ui/app/CommandLine.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace vantelsor::ui {
namespace {

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

// help_ and version_ come from calls on parser_, which works only because parser_ is declared, and
// so built, before them.
CommandLine::CommandLine()
    : help_(parser_.addHelpOption()),
      version_(parser_.addVersionOption()),
      demo_(Latin1("demo"),
            Latin1("Start a simulated device inside the client and open the login dialog "
                   "filled in for it.")),
      settings_(Latin1("settings"), Latin1("Keep the settings in FILE instead of config.ini."),
                Latin1("FILE")),
      lang_(Latin1("lang"),
            Latin1("The language of the windows: zh (Chinese) or en (English). Without it, the "
                   "LANGUAGE setting of config.ini, else Chinese."),
            Latin1("LANG")),
      reconnect_(Latin1("reconnect"),
                 Latin1("When the connection to the device is lost, connect and log in again "
                        "(waiting 1, 2, 4 ... 30 s between attempts) instead of ending the "
                        "program, and ask again for a picture that stops. Also RECONNECT=1 in "
                        "section CONNECTION of config.ini.")) {
    parser_.setApplicationDescription(Latin1("IP KVM console client"));
    parser_.addOption(demo_);
    parser_.addOption(settings_);
    parser_.addOption(lang_);
    parser_.addOption(reconnect_);
}

void CommandLine::ReadEarly(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    // parse, not process: its result is not checked, so an option only Qt knows, such as
    // -platform, ends nothing here.
    parser_.parse(arguments);
    if (parser_.isSet(help_)) {
        // Without an application object Qt cannot know the program's name and
        // writes a placeholder in the usage line: the name main() set goes there.
        QString text = parser_.helpText();
        text.replace(Latin1("<executable_name>"), QCoreApplication::applicationName());
        std::fputs(text.toLocal8Bit().constData(), stdout);
        std::exit(0);
    }
    if (parser_.isSet(version_)) parser_.showVersion();
}

void CommandLine::Check(const QStringList& arguments) {
    parser_.process(arguments);
    // language() gives nothing both when --lang is absent and when its value is unknown; isSet
    // separates the two. For example, --lang fr is set but not accepted, so the program ends with
    // 1.
    if (parser_.isSet(lang_) && !language()) {
        std::fprintf(stderr, "vantelsor: --lang takes zh or en, not %s\n",
                     parser_.value(lang_).toLocal8Bit().constData());
        std::exit(1);
    }
}

std::optional<res::Language> CommandLine::language() const {
    if (!parser_.isSet(lang_)) return std::nullopt;
    return res::ParseLanguage(parser_.value(lang_).toStdString());
}

}  // namespace vantelsor::ui
