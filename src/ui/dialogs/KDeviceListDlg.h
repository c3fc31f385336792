// The device book: the settings' list of devices (address, remark, user name)
// as a three-column table where several rows can be selected. Add and Edit run
// KDeviceItemDlg, Delete asks first and removes every selected row; they change
// only the table, which is the one copy of the book while the dialog is open.
// Save writes the whole table to the settings at once. 选择 (OK) hands the one
// selected row's address text and user name to the caller; 关闭 discards
// unsaved changes. A right click in the table opens the same commands as a
// popup menu. User-interface thread.
#pragma once

#include <QDialog>
#include <QList>
#include <cstdint>

class QAction;
class QContextMenuEvent;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vantelsor {
class SettingsStore;
struct DeviceEntry;
}  // namespace vantelsor

namespace vantelsor::ui {

class KDeviceListDlg : public QDialog {
    Q_OBJECT

  public:
    // Loads the book from `settings`, which must outlive the dialog.
    explicit KDeviceListDlg(SettingsStore& settings, QWidget* parent = nullptr);

    // Valid after an accepted 选择: the chosen row's address text and user name.
    QString chosenAddress() const { return chosenAddress_; }
    QString chosenUser() const { return chosenUser_; }

    // The commands of the buttons, the popup menu and the Delete key.
    void Add();
    void Edit();
    void Delete();
    void Save();

    // A row's address in host order: parsed from the text a row was loaded with
    // (0 when it does not parse), or the one the item dialog returned.
    uint32_t RowAddress(int row) const;

    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* chooseButton() const { return choose_; }
    // The popup menu: its actions are enabled for the selection each time it opens.
    QMenu* contextMenu() const { return menu_; }

  public Q_SLOTS:
    // 选择: closes with OK only when exactly one row is selected.
    void accept() override;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildTable();
    void BuildMenu();
    void Load(SettingsStore& settings);
    void SetRow(int row, const QString& address, const QString& note, const QString& user,
                uint32_t value);
    // Runs the item dialog preset with the values; on OK writes them into `row`
    // (a new row at the end when `row` is the row count).
    void RunItemDialog(int row, uint32_t address, const QString& note, const QString& user);
    void UpdateButtons();
    // Selected row indexes, ascending.
    QList<int> SelectedRows() const;

    SettingsStore& settings_;
    QTableWidget* table_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* choose_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* menuEdit_ = nullptr;
    QAction* menuDelete_ = nullptr;
    QString chosenAddress_;
    QString chosenUser_;
};

}  // namespace vantelsor::ui
