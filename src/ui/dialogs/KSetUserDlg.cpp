/*
 * Lists the device's accounts and changes them through a UserAccounts member. The table is filled
 * from records() in order, and Edit and Delete pass the selected row as the record index. Add,
 * Edit and Delete each run their request under ReplyWait and touch the table only when
 * MessageBox::Outcome passes. Button enabling follows the row count after a refill or an addition,
 * and the selection after a deletion or a selection change. The Delete key in the table runs
 * Delete through the event filter.
 */
#include "ui/dialogs/KSetUserDlg.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "res/Strings.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/KAddUserDlg.h"
#include "ui/dialogs/KEditUserDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {
namespace {

// Names are decoded from the local 8-bit encoding, the same one the toLocal8Bit calls below use
// for the names they send.
QString NameOf(const users::UserRecord& record) {
    return QString::fromLocal8Bit(record.NameText());
}

}  // namespace

KSetUserDlg::KSetUserDlg(NetSession& session, SessionInfo* info, const Timing& timing,
                         QWidget* parent)
    : QDialog(parent), accounts_(session, info, timing) {
    setWindowTitle(Text(res::kSetUserTitle));
    // The table has no rows and two columns, name and type.
    table_ = new QTableWidget(0, 2, this);
    table_->setHorizontalHeaderLabels({Text(res::kUserNameColumn), Text(res::kUserTypeColumn)});
    table_->verticalHeader()->hide();
    table_->setShowGrid(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons, as between any two controls.
    table_->setTabKeyNavigation(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setMinimumSize(320, 200);
    // The dialog watches the table's keys so that Delete can act on the selected row (see
    // eventFilter).
    table_->installEventFilter(this);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &KSetUserDlg::EnableForSelection);

    auto* group = new QGroupBox(Text(res::kUserListLabel), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(table_);

    add_ = Button(this, res::kButtonAdd);
    edit_ = Button(this, res::kButtonEdit);
    delete_ = Button(this, res::kButtonDelete);
    auto* close = Button(this, res::kButtonClose);
    connect(add_, &QPushButton::clicked, this, &KSetUserDlg::Add);
    connect(edit_, &QPushButton::clicked, this, &KSetUserDlg::Edit);
    connect(delete_, &QPushButton::clicked, this, &KSetUserDlg::Delete);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);
    // The table is still empty here, so Edit and Delete start disabled.
    EnableForRows();
}

void KSetUserDlg::ReadList() {
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = accounts_.ReadList(); });
    // A list that cannot be read leaves the table as it was, without a message.
    if (MessageBox::Outcome(this, o)) Refill();
}

void KSetUserDlg::Refill() {
    // All rows are cleared before one is appended per record, so refilling never doubles rows.
    table_->setRowCount(0);
    for (const users::UserRecord& r : accounts_.records()) AppendRow(r);
    EnableForRows();
}

void KSetUserDlg::AppendRow(const users::UserRecord& record) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(NameOf(record)));
    table_->setItem(row, 1, new QTableWidgetItem(Text(users::UserTypeText(record.userType))));
}

void KSetUserDlg::EnableForRows() {
    // Any row enables both buttons even with nothing selected; Edit and Delete then return when
    // SelectedRow gives -1.
    const bool any = table_->rowCount() > 0;
    edit_->setEnabled(any);
    delete_->setEnabled(any);
}

void KSetUserDlg::EnableForSelection() {
    const int selected = static_cast<int>(table_->selectionModel()->selectedRows().size());
    // Editing needs exactly one selected row and deleting needs at least one. With whole-row
    // single selection the count is 0 or 1.
    edit_->setEnabled(selected == 1);
    delete_->setEnabled(selected >= 1);
}

int KSetUserDlg::SelectedRow() const {
    const auto rows = table_->selectionModel()->selectedRows();
    // Returns -1 when nothing is selected, otherwise the first selected row.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void KSetUserDlg::Add() {
    KAddUserDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string name = dialog.userName().toLocal8Bit().toStdString();
    const std::string password = dialog.password().toLocal8Bit().toStdString();
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = accounts_.Add(name, password); });
    if (MessageBox::Outcome(this, o)) {
        // The new row is taken from the last of records() after a successful Add.
        AppendRow(accounts_.records().back());
        EnableForRows();
    }
}

void KSetUserDlg::Edit() {
    const int row = SelectedRow();
    if (row < 0) return;
    // own decides the edit dialog's mode: any other account is edited without the old password,
    // the logged-in one with it.
    const users::UserRecord& record = accounts_.records()[static_cast<size_t>(row)];
    const bool own = accounts_.IsOwnAccount(record);
    KEditUserDlg dialog(this);
    dialog.SetUserName(NameOf(record));
    dialog.SetWithoutOldPassword(!own);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::string old = dialog.oldPassword().toLocal8Bit().toStdString();
    const std::string name = dialog.userName().toLocal8Bit().toStdString();
    const std::string password = dialog.newPassword().toLocal8Bit().toStdString();
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = accounts_.Modify(static_cast<size_t>(row), old, name, password); });
    if (!MessageBox::Outcome(this, o)) return;
    // Only the name column is updated, from the record as it stands after Modify.
    table_->item(row, 0)->setText(NameOf(accounts_.records()[static_cast<size_t>(row)]));
    // Runs the callback only for the logged-in account and only when one was set, even if the name
    // did not change.
    if (own && ownRenamed_) ownRenamed_();
}

void KSetUserDlg::Delete() {
    const int row = SelectedRow();
    if (row < 0) return;
    // Nothing is sent unless the user confirms.
    if (!MessageBox::Show(this, BoxKind::kConfirm, res::kDeleteUserQuestion)) return;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = accounts_.Delete(static_cast<size_t>(row)); });
    // A time-out gets its own box here and returns before MessageBox::Outcome is reached.
    if (o == AdminOutcome::kTimeout) {
        // This one time-out box carries its message as its caption too.
        MessageBox::Show(this, BoxKind::kError, Text(res::kCommTimeout), Text(res::kCommTimeout));
        return;
    }
    if (!MessageBox::Outcome(this, o)) return;
    table_->removeRow(row);
    // After the removal, the buttons follow the selection, which may now be empty.
    EnableForSelection();
}

bool KSetUserDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The key is consumed even when Delete finds no selected row.
        Delete();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vantelsor::ui
