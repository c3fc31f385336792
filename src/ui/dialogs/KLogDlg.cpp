/*
 * Shows the device's user log in a four-column table and drives the query and clear requests
 * through UserLog. Query and Clear each run their request inside ReplyWait::Run, pass the outcome
 * to MessageBox::Outcome, and touch the table only when that returns true. Fill rebuilds the rows
 * from the records via FormatLogRecord. The event filter turns the copy shortcut on the table into
 * SelectedText on the clipboard.
 */
#include "ui/dialogs/KLogDlg.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "admin/LogRecordText.h"
#include "res/Strings.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {

KLogDlg::KLogDlg(NetSession& session, const Timing& timing, QWidget* parent)
    : QDialog(parent), log_(session, timing) {
    setWindowTitle(Text(res::kLogTitle));
    // Four columns, time, address, user and event, in the order Fill writes them.
    table_ = new QTableWidget(0, 4, this);
    table_->setHorizontalHeaderLabels({Text(res::kLogColumnTime), Text(res::kLogColumnAddress),
                                       Text(res::kLogColumnUser), Text(res::kLogColumnEvent)});
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of moving between cells.
    table_->setTabKeyNavigation(false);
    // The filter handles the copy shortcut on the table.
    table_->installEventFilter(this);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setMinimumSize(520, 260);
    auto* label = new QLabel(Text(res::kLogListLabel), this);
    label->setBuddy(table_);

    query_ = Button(this, res::kButtonQuery, true);
    clear_ = Button(this, res::kButtonClear);
    connect(query_, &QPushButton::clicked, this, &KLogDlg::Query);
    connect(clear_, &QPushButton::clicked, this, &KLogDlg::Clear);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(table_);
    layout->addLayout(ButtonsAndClose(this, {query_, clear_}));
    // The list takes the keys first (scrolling, copying); Enter still queries.
    table_->setFocus();
}

void KLogDlg::Query() {
    std::vector<login::LoginRecord> records;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    // The query fills records inside the wait; the lambda captures both records and o by
    // reference.
    ReplyWait::Run([&] { o = log_.Query(&records); });
    // A log too long to show leaves the list empty.
    if (o == AdminOutcome::kLogTooLong) table_->setRowCount(0);
    // Rows are replaced only on an outcome that Outcome accepts. On any other outcome except an
    // over-long log, the previous rows stay.
    if (MessageBox::Outcome(this, o)) Fill(records);
}

void KLogDlg::Fill(const std::vector<login::LoginRecord>& records) {
    // Clearing first makes Fill a full replacement; an empty records vector leaves an empty list.
    table_->setRowCount(0);
    for (const login::LoginRecord& record : records) {
        const LogRow row = FormatLogRecord(record);
        // Each record is appended at the current end, so rows keep the order of records.
        const int r = table_->rowCount();
        table_->insertRow(r);
        // The user name is the device's ANSI bytes; the rest is this program's text.
        const QString texts[] = {QString::fromStdString(row.time),
                                 QString::fromStdString(row.address),
                                 QString::fromLocal8Bit(row.user), QString::fromStdString(row.event)};
        for (int column = 0; column < 4; ++column) {
            table_->setItem(r, column, new QTableWidgetItem(texts[column]));
        }
    }
}

void KLogDlg::Clear() {
    if (!MessageBox::Question(this, res::kClearLogQuestion)) return;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = log_.Clear(); });
    // The list is emptied only on an accepted outcome; a refused or unanswered clear leaves it
    // showing.
    if (MessageBox::Outcome(this, o)) table_->setRowCount(0);
}

QString KLogDlg::SelectedText() const {
    QStringList lines;
    // Each selected row becomes one line of its cells joined by tabs; with nothing selected the
    // text is empty.
    for (const QModelIndex& row : table_->selectionModel()->selectedRows()) {
        QStringList cells;
        for (int column = 0; column < table_->columnCount(); ++column) {
            cells << table_->item(row.row(), column)->text();
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

bool KLogDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(SelectedText());
        // Returning true keeps the table's own handling of the key from also running.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vantelsor::ui
