// One entry of the device book: the device's address, a remark and the user
// name to log in with. OK is accepted only with a remark and a user name (in
// that order); the address is taken as it stands, a blank box being address 0.
// The user-name box takes typed letters and digits only. Both text boxes hold
// no more than the settings file reads back. User-interface thread.
#pragma once

#include <QDialog>
#include <cstdint>

class QLineEdit;

namespace vantelsor::ui {

class CCheckEdit;
class CIPAddressCtrl;

class KDeviceItemDlg : public QDialog {
    Q_OBJECT

  public:
    explicit KDeviceItemDlg(QWidget* parent = nullptr);

    // Presets the boxes; address 0 leaves the address box blank.
    void SetValues(uint32_t address, const QString& note, const QString& user);

    // Valid after an accepted OK. The address is in host order.
    uint32_t address() const { return address_; }
    QString note() const;
    QString userName() const;

    CIPAddressCtrl* addressBox() const { return addressBox_; }
    QLineEdit* noteEdit() const { return note_; }
    CCheckEdit* userEdit() const { return user_; }

  public Q_SLOTS:
    void accept() override;

  private:
    CIPAddressCtrl* addressBox_;
    QLineEdit* note_;
    CCheckEdit* user_;
    uint32_t address_ = 0;
};

}  // namespace vantelsor::ui
