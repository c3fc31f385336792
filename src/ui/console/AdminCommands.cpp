/*
 * Runs the device administration commands from the menus, each over the borrowed parent widget,
 * session and session record. Device information is read through the console link, shown for
 * editing, and a changed name is written back. Network, video, sleep and firmware are guarded by
 * CheckAdministrator. Users decides by RightsFor between the account list and the user's own
 * account change. The own-account change reports a successful rename through the userRenamed_
 * callback.
 */
#include "ui/console/AdminCommands.h"

#include "admin/DeviceInfo.h"
#include "admin/OwnAccountChange.h"
#include "session/Rights.h"
#include "session/SessionInfo.h"
#include "ui/console/RightsCheck.h"
#include "ui/dialogs/KDeviceInfoDlg.h"
#include "ui/dialogs/KEditUserDlg.h"
#include "ui/dialogs/KLogDlg.h"
#include "ui/dialogs/KSetNetworkDlg.h"
#include "ui/dialogs/KSetSleepDlg.h"
#include "ui/dialogs/KSetUserDlg.h"
#include "ui/dialogs/KSetVideoDlg.h"
#include "ui/dialogs/KUpdateFirmwareDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {
namespace {

// A dialog that reads the device when it opens: read, then run it.
template <class Dialog>
void ReadAndRun(Dialog& dialog) {
    // Read comes before exec, so the dialog opens already filled from the device.
    dialog.Read();
    dialog.exec();
}

}  // namespace

AdminCommands::AdminCommands(QWidget* parent, NetSession& session, SessionInfo* info,
                                   ConsoleLink* console, const Timing& timing)
    : parent_(parent), session_(session), info_(info), console_(console), timing_(timing) {}

void AdminCommands::DeviceInformation() {
    DeviceInfo info(console_);
    DeviceInfoTexts texts;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    // The outcome starts as kNoAnswer, so a wait that ends without the lambda setting it still
    // counts as a failure.
    ReplyWait::Run([&] { o = info.Read(&texts); });
    // A false return from Outcome ends the command before any dialog opens, so a failed read never
    // shows empty texts.
    if (!MessageBox::Outcome(parent_, o)) return;
    KDeviceInfoDlg dialog(parent_);
    dialog.SetTexts(QString::fromLocal8Bit(texts.uidText), QString::fromLocal8Bit(texts.name),
                    QString::fromLatin1(texts.version));
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string name = dialog.deviceName().toLocal8Bit().toStdString();
    // The uid read with the texts names the device whose name is written; the name goes back in
    // the same local 8-bit encoding it was read in.
    ReplyWait::Run([&] { o = info.WriteName(texts.uid, name); });
    MessageBox::Outcome(parent_, o);
}

void AdminCommands::Network() {
    if (!CheckAdministrator(parent_, info_->userType)) return;
    KSetNetworkDlg dialog(session_, timing_, parent_);
    ReadAndRun(dialog);
}

void AdminCommands::Users() {
    // The rights rule chooses the window: the accounts for an administrator,
    // one's own account for an ordinary user, nothing for any other user type.
    const RightsVerdict verdict = RightsFor(info_->userType);
    // Only a refused verdict opens the own-account change. The next test then returns, so only an
    // open verdict reaches the account list.
    if (verdict == RightsVerdict::kRefused) ChangeOwnAccount();
    if (verdict != RightsVerdict::kOpen) return;
    KSetUserDlg dialog(session_, info_, timing_, parent_);
    // The list dialog gets the same rename callback, so renaming oneself from the list also
    // updates the title.
    dialog.SetOwnRenamed(userRenamed_);
    dialog.ReadList();
    dialog.exec();
}

void AdminCommands::ChangeOwnAccount() {
    KEditUserDlg dialog(parent_);
    dialog.SetUserName(UserNameOf(*info_));
    // Passed as false, so this dialog does not run in its without-old-password mode, and the old
    // password read below is sent with the change.
    dialog.SetWithoutOldPassword(false);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string old = dialog.oldPassword().toLocal8Bit().toStdString();
    const std::string name = dialog.userName().toLocal8Bit().toStdString();
    const std::string password = dialog.newPassword().toLocal8Bit().toStdString();
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run(
        [&] { o = vantelsor::ChangeOwnAccount(*console_, info_, old, name, password); });
    // The callback runs only when Outcome reports success and a callback was set; CMainFrame sets
    // it to rebuild the window title.
    if (MessageBox::Outcome(parent_, o) && userRenamed_) userRenamed_();
}

void AdminCommands::Video() {
    if (!CheckAdministrator(parent_, info_->userType)) return;
    KSetVideoDlg dialog(session_, timing_, parent_);
    ReadAndRun(dialog);
}

void AdminCommands::Sleep() {
    if (!CheckAdministrator(parent_, info_->userType)) return;
    KSetSleepDlg dialog(session_, timing_, parent_);
    ReadAndRun(dialog);
}

void AdminCommands::Firmware() {
    if (!CheckAdministrator(parent_, info_->userType)) return;
    KUpdateFirmwareDlg dialog(session_, timing_, parent_);
    // Unlike network, video and sleep, nothing is read from the device before the dialog runs.
    dialog.exec();
}

void AdminCommands::Log() {
    // The log is read on request, not when the window opens.
    KLogDlg dialog(session_, timing_, parent_);
    dialog.exec();
}

}  // namespace vantelsor::ui
