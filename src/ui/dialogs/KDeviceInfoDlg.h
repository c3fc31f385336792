// The device-information dialog: UID and firmware version (read-only) and the
// device name, which may be changed. The caller presets the three texts and
// reads the name back after OK; OK is accepted only for a name of 6 to 16
// characters. User-interface thread.
#pragma once

#include <QDialog>

class QLineEdit;

namespace vantelsor::ui {

class CCheckEdit;

class KDeviceInfoDlg : public QDialog {
    Q_OBJECT

  public:
    explicit KDeviceInfoDlg(QWidget* parent = nullptr);

    void SetTexts(const QString& uid, const QString& name, const QString& version);
    QString deviceName() const;

    QLineEdit* uidEdit() const { return uid_; }
    CCheckEdit* nameEdit() const { return name_; }
    QLineEdit* versionEdit() const { return version_; }

  public Q_SLOTS:
    void accept() override;

  private:
    QLineEdit* uid_;
    CCheckEdit* name_;
    QLineEdit* version_;
};

}  // namespace vantelsor::ui
