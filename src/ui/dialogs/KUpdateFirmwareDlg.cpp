/*
 * Runs a firmware upgrade through a FirmwareUpgrade member. StartUpgrade loads and checks the
 * chosen file, marks the dialog running, starts the transfer with a progress callback and waits
 * under ReplyWait::RunLive, then restores the buttons and reports the outcome. The callback, on
 * the worker thread, queues each new percentage under progressLock_ and posts showProgress_. That
 * call, on the user-interface thread, drains the queue into the progress bar. reject and
 * closeEvent both check running_, so the window cannot be closed during a run.
 */
#include "ui/dialogs/KUpdateFirmwareDlg.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/Strings.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Text.h"
#include "ui/widgets/CTextProgressCtrl.h"

namespace vantelsor::ui {

KUpdateFirmwareDlg::KUpdateFirmwareDlg(NetSession& session, const Timing& timing, QWidget* parent)
    : QDialog(parent),
      upgrade_(session, timing),
      showProgress_([this] { ShowProgress(); }) {
    setWindowTitle(Text(res::kFirmwareTitle));
    path_ = new QLineEdit(this);
    // The path is set only through Browse or SetPath, never typed.
    path_->setReadOnly(true);
    path_->setMinimumWidth(280);
    browse_ = Button(this, res::kButtonBrowse);
    connect(browse_, &QPushButton::clicked, this, &KUpdateFirmwareDlg::Browse);
    auto* label = new QLabel(Text(res::kFirmwareFileLabel), this);
    label->setBuddy(path_);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(label);
    fileRow->addWidget(path_, 1);
    fileRow->addWidget(browse_);

    progress_ = new CTextProgressCtrl(this);
    progress_->SetRange(0, 100);
    // Its place stays while it is hidden, so the window does not jump at a run.
    QSizePolicy policy = progress_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    progress_->setSizePolicy(policy);
    progress_->hide();

    start_ = Button(this, res::kButtonStartUpgrade, true);
    connect(start_, &QPushButton::clicked, this, &KUpdateFirmwareDlg::StartUpgrade);
    close_ = Button(this, res::kButtonClose);
    connect(close_, &QPushButton::clicked, this, &KUpdateFirmwareDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start_);
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fileRow);
    layout->addWidget(progress_);
    layout->addLayout(buttons);
}

void KUpdateFirmwareDlg::Browse() {
    // The picker keeps the toolkit's own title ("打开").
    const QString path =
        QFileDialog::getOpenFileName(this, QString(), QString(), Text(res::kFirmwareFilter));
    // A cancelled picker gives an empty path and keeps the previous one.
    if (!path.isEmpty()) SetPath(path);
}

void KUpdateFirmwareDlg::SetPath(const QString& path) {
    path_->setText(path);
}

void KUpdateFirmwareDlg::StartUpgrade() {
    // Guards against a second start, since StartUpgrade is public and the window stays live during
    // a run.
    if (running_) return;
    // The whole file is checked before anything is sent.
    if (!MessageBox::Outcome(this, upgrade_.Load(path_->text().toLocal8Bit().toStdString()))) {
        return;
    }
    SetRunning(true);
    // Starts as kFirmwareFailed, so a Start that fails reports a failure without waiting.
    AdminOutcome o = AdminOutcome::kFirmwareFailed;
    // The reset lets the first percentage of this run, 0 included, be queued.
    lastQueued_ = -1;
    if (upgrade_.Start([this](int percent) { QueueProgress(percent); })) {
        ReplyWait::RunLive([&] { o = upgrade_.Wait(); });
    }
    // The bar is hidden after every run, whatever the outcome.
    progress_->hide();
    // Idle before the result shows: a lost connection handled while its box is
    // open must be able to close this window.
    SetRunning(false);
    ShowResult(o);
}

void KUpdateFirmwareDlg::SetRunning(bool running) {
    running_ = running;
    start_->setEnabled(!running);
    close_->setEnabled(!running);
    browse_->setEnabled(!running);
    if (running) {
        // Each run starts the bar at 0.
        progress_->SetPos(0);
        progress_->show();
    }
}

void KUpdateFirmwareDlg::QueueProgress(int percent) {
    // Each percentage once, in order: at most 101 hand-offs however large the image.
    if (percent == lastQueued_) return;
    lastQueued_ = percent;
    {
        std::lock_guard lock(progressLock_);
        // The queue is shared with the user-interface thread, so it is only touched under the
        // lock.
        progressQueue_.push_back(percent);
    }
    showProgress_.Post();
}

void KUpdateFirmwareDlg::ShowProgress() {
    std::deque<int> shown;
    {
        std::lock_guard lock(progressLock_);
        // The lock is held only for the swap, not while the bar is drawn. Percentages queued
        // meanwhile wait for the next posted call.
        shown.swap(progressQueue_);
    }
    for (int percent : shown) progress_->SetPos(percent);
}

void KUpdateFirmwareDlg::ShowResult(AdminOutcome outcome) {
    if (outcome == AdminOutcome::kOk) {
        MessageBox::Information(this, res::kFirmwareSucceeded);
        return;
    }
    // Every outcome other than success goes through MessageBox::Outcome.
    MessageBox::Outcome(this, outcome);
}

void KUpdateFirmwareDlg::reject() {
    if (running_) return;
    QDialog::reject();
}

void KUpdateFirmwareDlg::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Ignoring the event keeps the window open while running_ is set.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace vantelsor::ui
