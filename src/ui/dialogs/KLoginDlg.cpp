/*
 * Collects user, password, device address and encryption choice for a login, offering the
 * settings' recent users and addresses as drop-down entries. A null settings pointer is allowed:
 * the lists start empty, clearing touches only the boxes, and the device-list button is disabled.
 * On OK, Validate runs CheckLoginInput on the three texts and focuses the failing field on error.
 * Otherwise it copies the results into the members the caller reads. The device list can fill user
 * and address from the book, leaving only the password to type.
 */
#include "ui/dialogs/KLoginDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "res/Strings.h"
#include "settings/SettingsStore.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/dialogs/KDeviceListDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"
#include "ui/widgets/CCheckComboBox.h"
#include "ui/widgets/CCheckEdit.h"

namespace vantelsor::ui {
namespace {

void FillList(QComboBox* box, const std::vector<std::string>& items) {
    for (const auto& item : items) box->addItem(QString::fromStdString(item));
    // An empty list gets index -1 and a blank edit text, so no stale entry shows; otherwise the
    // first entry is selected.
    box->setCurrentIndex(items.empty() ? -1 : 0);
    if (items.empty()) box->setEditText(QString());
}

// Selects the entry that equals `text` exactly (letter case counts), appended first
// when there is none.
void SelectOrAppend(QComboBox* box, const QString& text) {
    int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->addItem(text);
        // The appended entry is last, so its index is count - 1.
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

}  // namespace

KLoginDlg::KLoginDlg(SettingsStore* settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(Text(res::kLoginTitle));
    BuildControls();
    LoadLists();
}

void KLoginDlg::BuildControls() {
    userBox_ = new CCheckComboBox(this);
    // Three ranges: digits, lower-case and upper-case Latin letters.
    userBox_->AddRange(u'0', u'9');
    userBox_->AddRange(u'a', u'z');
    userBox_->AddRange(u'A', u'Z');
    passwordEdit_ = AlphanumericEdit(this, true);
    addressBox_ = new QComboBox(this);
    addressBox_->setEditable(true);
    // NoInsert keeps typed addresses out of the list; only the settings and the device book add
    // entries.
    addressBox_->setInsertPolicy(QComboBox::NoInsert);
    // Without a completer, typing never fills in a listed address by itself.
    addressBox_->setCompleter(nullptr);
    encryptionBox_ = new QComboBox(this);
    // Each item's data is the flags value Validate copies out. Going by the labels, 3 is the
    // keyboard value 1 and the mouse value 2 together.
    encryptionBox_->addItem(Text(res::kEncryptNone), 0);
    encryptionBox_->addItem(Text(res::kEncryptBoth), 3);
    encryptionBox_->addItem(Text(res::kEncryptKeyboard), 1);
    encryptionBox_->addItem(Text(res::kEncryptMouse), 2);
    encryptionBox_->setCurrentIndex(0);

    auto* form = new QFormLayout;
    form->addRow(Text(res::kLoginUser), userBox_);
    form->addRow(Text(res::kLoginPassword), passwordEdit_);
    form->addRow(Text(res::kLoginAddress), addressBox_);
    form->addRow(Text(res::kLoginEncryption), encryptionBox_);

    // None of the three may take Enter from the default OK button.
    clearUsers_ = Button(this, res::kClearUsers);
    clearAddresses_ = Button(this, res::kClearAddresses);
    deviceList_ = Button(this, res::kDeviceListButton);
    // Without settings there is no book to open.
    deviceList_->setEnabled(settings_ != nullptr);
    connect(clearUsers_, &QPushButton::clicked, this, &KLoginDlg::ClearUsers);
    connect(clearAddresses_, &QPushButton::clicked, this, &KLoginDlg::ClearAddresses);
    connect(deviceList_, &QPushButton::clicked, this, &KLoginDlg::OpenDeviceList);
    auto* clearRow = new QHBoxLayout;
    clearRow->addWidget(clearUsers_);
    clearRow->addWidget(clearAddresses_);
    clearRow->addWidget(deviceList_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(clearRow);
    layout->addWidget(OkCancelButtons(this));
}

void KLoginDlg::LoadLists() {
    std::vector<std::string> users, addresses;
    if (settings_) {
        settings_->LoadRecentUsers(&users);
        settings_->LoadRecentAddresses(&addresses);
    }
    FillList(userBox_, users);
    FillList(addressBox_, addresses);
}

void KLoginDlg::Fill(const QString& user, const QString& password, const QString& address) {
    userBox_->setEditText(user);
    passwordEdit_->setText(password);
    addressBox_->setEditText(address);
}

void KLoginDlg::ClearUsers() {
    if (settings_) settings_->ClearRecentUsers();
    const QString typed = userBox_->currentText();
    userBox_->clear();
    // clear() also empties the edit text, so the typed text is saved first and put back.
    userBox_->setEditText(typed);
}

void KLoginDlg::ClearAddresses() {
    if (settings_) settings_->ClearRecentAddresses();
    const QString typed = addressBox_->currentText();
    addressBox_->clear();
    addressBox_->setEditText(typed);
}

void KLoginDlg::OpenDeviceList() {
    // Guards direct calls as well as the disabled button.
    if (!settings_) return;
    KDeviceListDlg book(*settings_, this);
    if (book.exec() != QDialog::Accepted) return;
    // Appending when missing lets a book entry that is not among the recent entries still show as
    // current.
    SelectOrAppend(userBox_, book.chosenUser());
    SelectOrAppend(addressBox_, book.chosenAddress());
    // The book keeps no passwords: that is what is left to type.
    FocusAndSelect(passwordEdit_);
}

bool KLoginDlg::Validate() {
    // All three texts are passed as UTF-8. check.failed names the field to return to, and
    // check.deviceAddress holds the parsed address when the check passes.
    const LoginCheck check = CheckLoginInput(addressBox_->currentText().toUtf8().toStdString(),
                                             userBox_->currentText().toUtf8().toStdString(),
                                             passwordEdit_->text().toUtf8().toStdString());
    if (!check.ok()) {
        MessageBox::Show(this, BoxKind::kError, QString::fromStdString(check.message));
        FocusField(check.failed);
        return false;
    }
    // Members are written only after a passing check, so a refused OK leaves the previous values
    // in place.
    userName_ = userBox_->currentText();
    password_ = passwordEdit_->text();
    deviceAddress_ = check.deviceAddress;
    // currentData gives the flags value stored with the chosen item.
    encryptionFlags_ = encryptionBox_->currentData().toInt();
    return true;
}

void KLoginDlg::FocusField(LoginField field) {
    switch (field) {
        case LoginField::kAddress:
            addressBox_->setFocus();
            addressBox_->lineEdit()->selectAll();
            break;
        case LoginField::kUserName:
            userBox_->setFocus();
            userBox_->lineEdit()->selectAll();
            break;
        case LoginField::kPassword:
            passwordEdit_->setFocus();
            passwordEdit_->selectAll();
            break;
        // kNone gives no field to focus.
        case LoginField::kNone:
            break;
    }
}

void KLoginDlg::accept() {
    // QDialog::accept runs only after Validate has filled in the results.
    if (Validate()) QDialog::accept();
}

}  // namespace vantelsor::ui
