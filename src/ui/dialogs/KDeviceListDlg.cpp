/*
 * Shows the settings' device book as a table and edits it in place. Load reads the book once in
 * the constructor and fills each row through SetRow, which keeps the stored address text in the
 * cell and a parsed host-order value under kAddressRole. Add and Edit go through RunItemDialog,
 * Delete removes rows, and Save rebuilds the whole book from the cell texts. UpdateButtons follows
 * the selection, the popup menu repeats that enabling each time it opens, and the Delete key
 * reaches Delete through the table's event filter.
 */
#include "ui/dialogs/KDeviceListDlg.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "net/AddressText.h"
#include "res/Strings.h"
#include "session/LoginCheck.h"
#include "settings/SettingsStore.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/KDeviceItemDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {
namespace {

// Column indexes of the table; kColumns is the count handed to QTableWidget.
enum Column { kAddressColumn, kNoteColumn, kUserColumn, kColumns };

// The row value rides on the address cell.
constexpr int kAddressRole = Qt::UserRole;

// Stored texts are UTF-8, which is how QString::fromStdString decodes them.
QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

KDeviceListDlg::KDeviceListDlg(SettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(Text(res::kDeviceListTitle));
    BuildTable();
    add_ = Button(this, res::kButtonAddDevice);
    edit_ = Button(this, res::kButtonEditDevice);
    delete_ = Button(this, res::kButtonDeleteDevice);
    save_ = Button(this, res::kButtonSaveDevice);
    choose_ = Button(this, res::kButtonChoose, true);
    auto* close = Button(this, res::kButtonClose);
    connect(add_, &QPushButton::clicked, this, &KDeviceListDlg::Add);
    connect(edit_, &QPushButton::clicked, this, &KDeviceListDlg::Edit);
    connect(delete_, &QPushButton::clicked, this, &KDeviceListDlg::Delete);
    connect(save_, &QPushButton::clicked, this, &KDeviceListDlg::Save);
    // 选择 goes through the accept override, which checks the selection before closing.
    connect(choose_, &QPushButton::clicked, this, &KDeviceListDlg::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {add_, edit_, delete_, save_}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(choose_);
    buttons->addWidget(close);

    auto* layout = new QHBoxLayout(this);
    // Stretch factor 1 gives the table all spare width; the button column keeps its own size.
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    BuildMenu();
    // Load needs the table that BuildTable made. UpdateButtons then disables Edit and Delete,
    // since nothing is selected yet.
    Load(settings);
    UpdateButtons();
}

void KDeviceListDlg::BuildTable() {
    table_ = new QTableWidget(0, kColumns, this);
    table_->setHorizontalHeaderLabels(
        {Text(res::kIpAddressLabel), Text(res::kDeviceNoteLabel), Text(res::kUserNameColumn)});
    // Three equal columns filling the table's width.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->verticalHeader()->hide();
    table_->setShowGrid(true);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Shift and Ctrl can pick several rows: Delete removes them all at once, and Edit stays
    // disabled.
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells are never edited in place. Changes go only through the item dialog, which rewrites
    // text and row value together.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    // Tab leaves the table for the buttons, as between any two controls.
    table_->setTabKeyNavigation(false);
    table_->setMinimumSize(480, 240);
    // The filter routes the Delete key to Delete.
    table_->installEventFilter(this);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &KDeviceListDlg::UpdateButtons);
}

void KDeviceListDlg::BuildMenu() {
    menu_ = new QMenu(this);
    connect(menu_->addAction(Text(res::kMenuAddDevice)), &QAction::triggered, this,
            &KDeviceListDlg::Add);
    menuEdit_ = menu_->addAction(Text(res::kMenuEditDevice));
    connect(menuEdit_, &QAction::triggered, this, &KDeviceListDlg::Edit);
    menuDelete_ = menu_->addAction(Text(res::kMenuDeleteDevice));
    connect(menuDelete_, &QAction::triggered, this, &KDeviceListDlg::Delete);
    connect(menu_->addAction(Text(res::kMenuSaveDevice)), &QAction::triggered, this,
            &KDeviceListDlg::Save);
}

void KDeviceListDlg::Load(SettingsStore& settings) {
    std::vector<DeviceEntry> book;
    settings.LoadDeviceBook(&book);
    // Sizes the table up front, so SetRow can place items at rows 0 to n-1 directly.
    table_->setRowCount(static_cast<int>(book.size()));
    int row = 0;
    for (const DeviceEntry& entry : book) {
        // The text stays as stored, even when it is no address: saving writes it back
        // unchanged. The row value reads it with the login's address rules.
        SetRow(row++, FromUtf8(entry.address), FromUtf8(entry.note), FromUtf8(entry.user),
               ParseLoginAddress(entry.address).value_or(0));
    }
}

void KDeviceListDlg::SetRow(int row, const QString& address, const QString& note,
                            const QString& user, uint32_t value) {
    auto* addressItem = new QTableWidgetItem(address);
    // The parsed value rides as data on the address cell, so RowAddress reads it without parsing
    // the text again.
    addressItem->setData(kAddressRole, value);
    table_->setItem(row, kAddressColumn, addressItem);
    table_->setItem(row, kNoteColumn, new QTableWidgetItem(note));
    table_->setItem(row, kUserColumn, new QTableWidgetItem(user));
}

uint32_t KDeviceListDlg::RowAddress(int row) const {
    // A row loaded from text that did not parse gives 0 here.
    return table_->item(row, kAddressColumn)->data(kAddressRole).toUInt();
}

QList<int> KDeviceListDlg::SelectedRows() const {
    QList<int> rows;
    // selectedRows lists a row only when all its columns are selected, which row selection
    // ensures.
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        rows.append(index.row());
    }
    // Sorting gives ascending order whatever the click order; Delete depends on it.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void KDeviceListDlg::UpdateButtons() {
    const auto selected = SelectedRows().size();
    // Edit needs exactly one row; Delete takes any nonzero count. With 3 rows selected, Edit is
    // off and Delete is on.
    edit_->setEnabled(selected == 1);
    delete_->setEnabled(selected >= 1);
}

void KDeviceListDlg::RunItemDialog(int row, uint32_t address, const QString& note,
                                   const QString& user) {
    KDeviceItemDlg dialog(this);
    dialog.SetValues(address, note, user);
    if (dialog.exec() != QDialog::Accepted) return;
    // Add passes rowCount, so a new row is appended only after OK; Cancel leaves the table
    // unchanged.
    if (row == table_->rowCount()) table_->insertRow(row);
    // The address cell is rewritten from the dialog's number, so text and value come from the same
    // address. Any unparsed text the row held is gone.
    SetRow(row, FromUtf8(AddressText(dialog.address())), dialog.note(), dialog.userName(),
           dialog.address());
}

void KDeviceListDlg::Add() {
    RunItemDialog(table_->rowCount(), 0, QString(), QString());
}

void KDeviceListDlg::Edit() {
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1) return;
    const int row = rows.first();
    // The item dialog is preset with the row's parsed value. An address text that did not parse
    // therefore opens as a blank box (value 0).
    RunItemDialog(row, RowAddress(row), table_->item(row, kNoteColumn)->text(),
                  table_->item(row, kUserColumn)->text());
}

void KDeviceListDlg::Delete() {
    const QList<int> rows = SelectedRows();
    if (rows.isEmpty()) return;
    if (!MessageBox::Show(this, BoxKind::kConfirm, res::kDeleteDeviceQuestion)) return;
    // From the highest index down, so that the lower ones stay valid.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) table_->removeRow(*it);
    // Refreshes the buttons once the rows are gone.
    UpdateButtons();
}

void KDeviceListDlg::Save() {
    std::vector<DeviceEntry> book;
    book.reserve(static_cast<std::size_t>(table_->rowCount()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        // Each row is written as its three cell texts, and the parsed value is not saved. The
        // stored text is what the next Load parses again.
        book.push_back(DeviceEntry{table_->item(row, kAddressColumn)->text().toStdString(),
                                   table_->item(row, kNoteColumn)->text().toStdString(),
                                   table_->item(row, kUserColumn)->text().toStdString()});
    }
    // Saving is silent, as it always was; a file that cannot be written keeps its old book.
    settings_.WriteDeviceBook(book);
}

void KDeviceListDlg::accept() {
    // 选择 stays enabled. Zero or several selected rows get an error, and the dialog stays open.
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1) {
        MessageBox::Error(this, res::kChooseOneDevice);
        return;
    }
    // Hands over the cell's text, not the parsed value, so the caller gets exactly what the book
    // holds.
    chosenAddress_ = table_->item(rows.first(), kAddressColumn)->text();
    chosenUser_ = table_->item(rows.first(), kUserColumn)->text();
    QDialog::accept();
}

void KDeviceListDlg::contextMenuEvent(QContextMenuEvent* event) {
    // Only a right click inside the table (its header included) opens the menu; the
    // keyboard's menu key brings no point to open it at.
    const QPoint inTable = table_->mapFromGlobal(event->globalPos());
    if (event->reason() != QContextMenuEvent::Mouse || !table_->rect().contains(inTable)) {
        return;
    }
    const auto selected = SelectedRows().size();
    // The same enabling rule as UpdateButtons, applied to the menu actions.
    menuEdit_->setEnabled(selected == 1);
    menuDelete_->setEnabled(selected >= 1);
    menu_->popup(event->globalPos());
}

bool KDeviceListDlg::eventFilter(QObject* watched, QEvent* event) {
    // With nothing selected, the key is passed on and the table handles it as usual.
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !SelectedRows().isEmpty()) {
        Delete();
        // Returning true keeps the key from the table.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace vantelsor::ui
