// The desktop client's command line. It is read before the application object
// exists, so that --help and --version answer without a display (the manual
// pages are made from --help where no X server runs). Main thread, at start.
#pragma once

#include <QString>
#include <QStringList>

namespace vantelsor::ui {

struct CommandLine {
    bool demo = false;     // --demo: the simulated device inside the client
    QString settingsPath;  // --settings FILE; empty: the default place

    // Reads `arguments` (the program's name first). --help and --version print
    // to standard output and end the program with 0; an unknown option or a
    // missing value prints the error to standard error and ends it with 1.
    static CommandLine Parse(const QStringList& arguments);
};

}  // namespace vantelsor::ui
