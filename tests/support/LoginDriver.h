// Answers the login dialogs that the application under test opens: each with
// the next of the given passwords for "admin" at the test's own address, then
// Cancel once they are used up. Polls the modal stack from the event loop.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "TestAddress.h"
#include "net/AddressText.h"
#include "ui/dialogs/KLoginDlg.h"

namespace vantelsor::test {

inline QString Address() {
    return QString::fromStdString(AddressText(TestAddress()));
}

class LoginDriver : public QObject {
  public:
    explicit LoginDriver(QStringList passwords) : passwords_(std::move(passwords)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &LoginDriver::Poll);
        timer_.start();
    }
    int dialogs = 0;

  private:
    void Poll() {
        auto* dialog = qobject_cast<ui::KLoginDlg*>(QApplication::activeModalWidget());
        if (!dialog || dialog == last_) return;
        last_ = dialog;
        ++dialogs;
        if (passwords_.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->Fill(QStringLiteral("admin"), passwords_.takeFirst(), Address());
        dialog->accept();
    }
    QStringList passwords_;
    QTimer timer_;
    QPointer<ui::KLoginDlg> last_;
};

}  // namespace vantelsor::test
