// vantelsor: the desktop console client.
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "session/TestTiming.h"
#include "ui/app/CVantelsorApp.h"
#include "ui/app/CommandLine.h"
#include "ui/app/DemoDevice.h"
#include "ui/support/Resources.h"
#include "ui/widgets/OwnerDrawMenu.h"

namespace {

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(Latin1("vantelsor"));
    QCoreApplication::setApplicationVersion(Latin1(VANTELSOR_VERSION));
    // Before the application object: --help and --version need no display.
    vantelsor::ui::CommandLine line;
    line.ReadEarly(argc, argv);

    QApplication app(argc, argv);
    line.Check(QApplication::arguments());
    vantelsor::ui::EnsureResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vantelsor/vantelsor.png")));
    // Every menu in the client's own flat look; Alt alone never opens the menu bar.
    QApplication::setStyle(new vantelsor::ui::OwnerDrawMenu);
    // The console window stays the program's last window until it closes.
    QApplication::setQuitOnLastWindowClosed(true);

    const auto divisor = vantelsor::ReadTestTimeDivisor("vantelsor");
    if (!divisor) return 1;
    vantelsor::ui::AppOptions options;
    // Test runs only (unset in production: a divisor of 1).
    options.timing.session = vantelsor::Shortened(options.timing.session, *divisor);
    options.settingsPath = line.settingsPath();
    options.language = line.language();
    options.reconnect = line.reconnect();
    vantelsor::ui::DemoDevice device;
    if (line.demo()) {
        if (!device.Start()) {
            std::fprintf(stderr, "vantelsor: the demo device cannot start: %s\n",
                         device.error().toLocal8Bit().constData());
            return 1;
        }
        options.presetUser = Latin1(vantelsor::ui::DemoDevice::kUser);
        options.presetPassword = Latin1(vantelsor::ui::DemoDevice::kPassword);
        options.presetAddress = device.address();
    }

    vantelsor::ui::CVantelsorApp vantelsorApp(options);
    if (!vantelsorApp.InitInstance()) {
        vantelsorApp.ExitInstance();
        return 0;
    }
    const int result = QApplication::exec();
    vantelsorApp.ExitInstance();
    return result;
}
