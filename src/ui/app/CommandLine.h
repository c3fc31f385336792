// The desktop client's command line: every option of the program is declared
// here. It is read before the application object exists, so that --help and
// --version answer without a display (the manual page is made from --help where
// no X server runs), and checked again after, once QApplication has taken its
// own options (-platform, -display, -style) out of the arguments. Main thread,
// at start; main() owns it.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>

#include "res/Strings.h"

namespace vantelsor::ui {

class CommandLine {
  public:
    CommandLine();

    // Before the application object. --help and --version print to standard
    // output and end the program with 0. Errors wait for Check: an option this
    // parser does not know may be one of Qt's.
    void ReadEarly(int argc, char* argv[]);
    // After it, on the arguments Qt left: an unknown option or a missing value
    // prints the error to standard error and ends the program with 1.
    void Check(const QStringList& arguments);

    bool demo() const { return parser_.isSet(demo_); }
    QString settingsPath() const { return parser_.value(settings_); }
    bool reconnect() const { return parser_.isSet(reconnect_); }
    // --lang zh|en; nothing when it is not given (Check refuses another value).
    std::optional<res::Language> language() const;

  private:
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption demo_;
    QCommandLineOption settings_;
    QCommandLineOption lang_;
    QCommandLineOption reconnect_;
};

}  // namespace vantelsor::ui
