// The device book on the offscreen platform, over a real config.ini in a
// temporary folder: add, edit, delete, save and choose, read back by a fresh
// settings store; a book an older run wrote key by key; the item dialog's checks
// and its user-name filter; the selection rules of the buttons, the popup menu
// and 选择; and the login dialog taking the chosen device.
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

#include "ModalDriver.h"
#include "BoxRecorder.h"
#include "UiTestSupport.h"
#include "settings/SettingsStore.h"
#include "ui/dialogs/KDeviceItemDlg.h"
#include "ui/dialogs/KDeviceListDlg.h"
#include "ui/dialogs/KLoginDlg.h"
#include "ui/support/MessageBox.h"
#include "ui/widgets/CCheckComboBox.h"
#include "ui/widgets/CCheckEdit.h"
#include "ui/widgets/CIPAddressCtrl.h"

using namespace vantelsor;
using namespace vantelsor::ui;
using vantelsor::test::ShowWindow;
using vantelsor::test::U;
using vantelsor::test::ModalDriver;

namespace {

// Each row as "address|remark|user".
QStringList Rows(const QTableWidget* table) {
    // Joining the three cells of a row lets a whole table be checked against one QStringList in a
    // single QCOMPARE, in the table's own row order.
    QStringList rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        rows << table->item(r, 0)->text() + QLatin1Char('|') + table->item(r, 1)->text() +
                    QLatin1Char('|') + table->item(r, 2)->text();
    }
    return rows;
}

// Clearing first keeps rows from an earlier selection out. Each index in column 0 is selected with
// the Rows flag, so the whole row is selected. The list's order does not matter: {3, 1} selects
// the same rows as {1, 3}, and an empty list leaves nothing selected.
void SelectRows(QTableWidget* table, const QList<int>& rows) {
    table->clearSelection();
    for (int r : rows) {
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// What the four fields of an address box show, "a.b.c.d" (blank fields empty).
QString Shown(const CIPAddressCtrl* box) {
    // A blank box gives "...", which is four empty fields joined by three dots; the add step in
    // addEditDeleteSaveAndChoose checks for exactly that.
    QStringList parts;
    for (int i = 0; i < CIPAddressCtrl::kFields; ++i) parts << box->field(i)->text();
    return parts.join(QLatin1Char('.'));
}

// A context-menu request at `local` in `target`, as the platform sends it.
void RequestMenu(QWidget* target, QContextMenuEvent::Reason reason, QPoint local) {
    // The event carries both the local point and the global one mapped from it. sendEvent delivers
    // it at once, so the caller can check the menu's visibility as soon as this returns.
    QContextMenuEvent event(reason, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &event);
}

// A right click in the table's rows, then a click on the popup menu's ITEM-th entry
// (a grayed one does nothing).
void ClickMenuItem(KDeviceListDlg* list, int item) {
    // The request goes to the viewport, where the rows are drawn, not to the table frame.
    RequestMenu(list->table()->viewport(), QContextMenuEvent::Mouse, QPoint(20, 10));
    QMenu* menu = list->contextMenu();
    QVERIFY(menu->isVisible());
    // The item index follows the menu's order, which dialogsShowTheirTextsAndThreeEqualColumns
    // checks: 0 add, 1 edit, 2 delete, 3 save.
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(menu->actions().at(item)).center());
    // Hiding afterwards means the next request always starts from a closed menu, even when the
    // click hit a grayed item that left the menu open.
    menu->hide();
}

// An item dialog step: fills in the values and presses OK.
std::function<void(KDeviceItemDlg*)> Enter(uint32_t address, const char* note, const char* user) {
    // The step runs later, when the dialog opens. The lambda therefore captures by value: the
    // address and the two literal pointers outlive this call. accept() runs the dialog's own
    // checks, so the values given must pass them, or the dialog stays open.
    return [=](KDeviceItemDlg* d) {
        d->SetValues(address, U(note), U(user));
        d->accept();
    };
}

// Key events carrying each character, as a keyboard or an input method delivers them.
void TypeText(QWidget* box, const QString& text) {
    // Each character is sent alone, with Key_unknown and only its text, so the box judges one
    // character at a time. For example, "ab-1 c" yields six events, and the user-name filter
    // refuses two of them.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Five entries numbered 1 to 5. kFiveRows lists them in the same order.
const char kFiveDevices[] =
    "[DEVICE]\nDEVICE_NUM=5\n"
    "IP1=10.0.0.1\nNOTE1=zero\nUSER1=u0\nIP2=10.0.0.2\nNOTE2=one\nUSER2=u1\n"
    "IP3=10.0.0.3\nNOTE3=two\nUSER3=u2\nIP4=10.0.0.4\nNOTE4=three\nUSER4=u3\n"
    "IP5=10.0.0.5\nNOTE5=four\nUSER5=u4\n";

// Row r is entry r+1 of kFiveDevices, so deleteRows builds the expected table by indexing this
// list with the row numbers that remain.
const QStringList kFiveRows{QStringLiteral("10.0.0.1|zero|u0"), QStringLiteral("10.0.0.2|one|u1"),
                            QStringLiteral("10.0.0.3|two|u2"), QStringLiteral("10.0.0.4|three|u3"),
                            QStringLiteral("10.0.0.5|four|u4")};

}  // namespace

// Each slot runs against its own temporary config.ini, reached through settings_. Message boxes
// are captured by recorder_, which counts them and returns its answer.
class DeviceBookTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Runs before every test function and before every data row. A new temporary folder means no
    // test sees a file another wrote. config.ini is not created here, so Config() reports "(no
    // file)" until something writes it.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        path_ = dir_->filePath(QStringLiteral("config.ini"));
        settings_ = std::make_unique<SettingsStore>();
        settings_->SetFilePath(path_.toStdString());
        // A fresh recorder starts each test with no boxes recorded, so the counts checked later
        // begin at zero.
        recorder_.emplace();
    }

    // Dropping the recorder here means no box from one test is counted in the next; dir_ and
    // settings_ are replaced by the next init.
    void cleanup() { recorder_.reset(); }

    // The columns must share the viewport's width evenly and together fill it exactly, with no
    // stretch gap or scrollbar.
    void dialogsShowTheirTextsAndThreeEqualColumns() {
        KDeviceListDlg list(*settings_);
        QVERIFY(ShowWindow(&list));
        QCOMPARE(list.windowTitle(), U("设备列表"));
        QTableWidget* table = list.table();
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c) {
            headers << table->horizontalHeaderItem(c)->text();
        }
        QCOMPARE(headers, (QStringList{U("IP地址"), U("备注"), U("用户名")}));
        const QHeaderView* header = table->horizontalHeader();
        const int width = table->viewport()->width();
        // The allowance of one pixel covers widths not divisible by three: at 601, the sections
        // can be 200, 200 and 201, and header->length() is still 601.
        for (int c = 0; c < 3; ++c) QVERIFY(qAbs(header->sectionSize(c) - width / 3) <= 1);
        QCOMPARE(header->length(), width);
        QCOMPARE(table->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(table->showGrid());
        QStringList buttons;
        for (QPushButton* b : {list.addButton(), list.editButton(), list.deleteButton(),
                               list.saveButton(), list.chooseButton()}) {
            buttons << b->text();
        }
        QCOMPARE(buttons, (QStringList{U("添加设备"), U("编辑设备"), U("删除设备"), U("保存设备"),
                                       U("选择")}));
        // As the default button, 选择 is what Enter triggers.
        QVERIFY(list.chooseButton()->isDefault());
        QStringList menu;
        for (const QAction* a : list.contextMenu()->actions()) menu << a->text();
        QCOMPARE(menu, (QStringList{U("添加设备(&A)"), U("编辑设备(&E)"), U("删除设备(&D)"),
                                    U("保存设备(&S)")}));

        KDeviceItemDlg item;
        QCOMPARE(item.windowTitle(), U("设备项"));
        // Tab runs address, remark, user name, then the buttons.
        QVERIFY(ShowWindow(&item));
        // One Tab from the first address field lands on the remark, so the address box counts as a
        // single stop in the tab order.
        item.addressBox()->field(0)->setFocus();
        QTest::keyClick(item.addressBox()->field(0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(item.noteEdit()));
        QTest::keyClick(item.noteEdit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(item.userEdit()));
        // Neither box takes more than the settings file gives back.
        QCOMPARE(item.noteEdit()->maxLength(), SettingsStore::kMaxValueChars);
        QCOMPARE(item.userEdit()->maxLength(), SettingsStore::kMaxValueChars);
    }

    // Add, edit, delete and save, then a fresh store reads the file; 选择 hands the
    // row back; 关闭 loses what was not saved.
    void addEditDeleteSaveAndChoose() {
        // The file has a recent-address section but no device book. The list therefore opens
        // empty, and the save below must add [DEVICE] after the existing lines and leave them
        // intact.
        WriteConfig("[MRU_IP]\nIP_NUM=1\n1=10.0.0.1\n");
        {
            KDeviceListDlg list(*settings_);
            QVERIFY(ShowWindow(&list));
            QCOMPARE(list.table()->rowCount(), 0);
            // Each Then queues a step for the next modal dialog of that type. done() reports
            // whether every queued step ran, and unexpected counts dialogs that opened with no
            // step waiting.
            ModalDriver driver;
            // Add opens the item dialog blank.
            QString presetAddress = QStringLiteral("x"), presetNote = QStringLiteral("x");
            driver.Then<KDeviceItemDlg>([&](KDeviceItemDlg* d) {
                presetAddress = Shown(d->addressBox());
                presetNote = d->noteEdit()->text() + d->userEdit()->text();
                // The address is in host order, with the first byte highest: C0 A8 00 14 is
                // 192.168.0.20.
                Enter(0xC0A80014, "机房A", "admin")(d);
            });
            list.addButton()->click();
            QCOMPARE(presetAddress, QStringLiteral("..."));
            QCOMPARE(presetNote, QString());
            driver.Then<KDeviceItemDlg>(Enter(0x0A000007, "lab", "user1"));
            list.addButton()->click();
            driver.Then<KDeviceItemDlg>(Enter(0, "spare", "guest"));
            list.addButton()->click();
            // Cancel adds nothing.
            driver.Then<KDeviceItemDlg>([](KDeviceItemDlg* d) { d->reject(); });
            list.addButton()->click();
            QCOMPARE(Rows(list.table()),
                     (QStringList{U("192.168.0.20|机房A|admin"), U("10.0.0.7|lab|user1"),
                                  U("0.0.0.0|spare|guest")}));
            QCOMPARE(list.RowAddress(1), 0x0A000007u);

            // Edit opens with the row's values; OK rewrites it in place.
            list.table()->selectRow(1);
            QString preset;
            driver.Then<KDeviceItemDlg>([&](KDeviceItemDlg* d) {
                preset = Shown(d->addressBox()) + QLatin1Char('|') + d->noteEdit()->text() +
                         QLatin1Char('|') + d->userEdit()->text();
                Enter(0x0A000008, "lab2", "user1")(d);
            });
            list.editButton()->click();
            QCOMPARE(preset, QStringLiteral("10.0.0.7|lab|user1"));

            // Deleting the "spare" row asks for confirmation. The recorder's answer has not been
            // set in this test, yet the row goes, as the file written below shows.
            list.table()->selectRow(2);
            list.deleteButton()->click();
            // No queued step may be left over, and no other dialog may have opened.
            QVERIFY(driver.done());
            QCOMPARE(driver.unexpected, 0);
            QCOMPARE(recorder_->boxes.size(), size_t(1));
            QCOMPARE(recorder_->boxes[0].text, U("确定删除吗?"));
            // Add, edit and delete change only the table; the file stays as written until 保存设备.
            QCOMPARE(Config(), QStringLiteral("[MRU_IP]\nIP_NUM=1\n1=10.0.0.1\n"));  // not yet

            // Saving keeps the book open, so the user can go on editing.
            list.saveButton()->click();
            QVERIFY(list.isVisible());
            QCOMPARE(recorder_->boxes.size(), size_t(1));  // saving says nothing
        }
        QCOMPARE(Config(), U("[MRU_IP]\nIP_NUM=1\n1=10.0.0.1\n[DEVICE]\nDEVICE_NUM=2\n"
                             "IP1=192.168.0.20\nNOTE1=机房A\nUSER1=admin\n"
                             "IP2=10.0.0.8\nNOTE2=lab2\nUSER2=user1\n"));

        // As after a restart: a store of its own reads the book.
        SettingsStore fresh;
        fresh.SetFilePath(path_.toStdString());
        std::vector<DeviceEntry> book;
        QVERIFY(fresh.LoadDeviceBook(&book));
        QCOMPARE(book.size(), size_t(2));
        QCOMPARE(book[0].note, std::string("机房A"));

        KDeviceListDlg again(fresh);
        QCOMPARE(Rows(again.table()),
                 (QStringList{U("192.168.0.20|机房A|admin"), U("10.0.0.8|lab2|user1")}));
        QCOMPARE(again.RowAddress(0), 0xC0A80014u);
        again.table()->selectRow(1);
        // 选择 with one row selected accepts and hands back the row's address and user name as text.
        again.chooseButton()->click();
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QCOMPARE(again.chosenAddress(), QStringLiteral("10.0.0.8"));
        QCOMPARE(again.chosenUser(), QStringLiteral("user1"));

        // 关闭 after a change: no question, nothing written.
        KDeviceListDlg discarded(fresh);
        QVERIFY(ShowWindow(&discarded));
        discarded.table()->selectRow(0);
        recorder_->answer = true;
        // With the answer set to yes, Delete removes row 0 of the two and leaves one.
        QTest::keyClick(discarded.table(), Qt::Key_Delete);
        QCOMPARE(discarded.table()->rowCount(), 1);
        const QString before = Config();
        const size_t boxesBefore = recorder_->boxes.size();
        // Escape rejects the dialog. No box asks about the unsaved deletion, and the file stays
        // byte for byte as it was.
        QTest::keyClick(&discarded, Qt::Key_Escape);
        QVERIFY(!discarded.isVisible());
        QCOMPARE(discarded.result(), int(QDialog::Rejected));
        QCOMPARE(recorder_->boxes.size(), boxesBefore);
        QCOMPARE(Config(), before);
    }

    // A book an older run wrote, key by key: every row shows its text as stored,
    // keys beyond the count stay unread, and saving writes the text back.
    void bookWrittenByAnOlderRun() {
        // The old file has a comment line and lower-case keys for entry 2. Entry 3 has a
        // short-form address, entry 4 is missing, and entry 5 lies beyond DEVICE_NUM.
        WriteConfig(
            "; written by an older version\n[DEVICE]\nDEVICE_NUM=4\n"
            "IP1=192.168.0.20\nNOTE1=rack 1\nUSER1=admin\n"
            "ip2=abc\nnote2=odd\nuser2=root\n"
            "IP3=10.1\nNOTE3=short form\nUSER3=u3\n"
            "IP5=9.9.9.9\nNOTE5=stale\nUSER5=stale\n");
        KDeviceListDlg list(*settings_);
        QVERIFY(ShowWindow(&list));
        QCOMPARE(Rows(list.table()),
                 (QStringList{QStringLiteral("192.168.0.20|rack 1|admin"),
                              QStringLiteral("abc|odd|root"), QStringLiteral("10.1|short form|u3"),
                              QStringLiteral("192.168.0.10|Default|User")}));
        QCOMPARE(list.RowAddress(0), 0xC0A80014u);
        QCOMPARE(list.RowAddress(1), 0u);           // not an address
        QCOMPARE(list.RowAddress(2), 0x0A000001u);  // the classic short form
        QCOMPARE(list.RowAddress(3), 0xC0A8000Au);

        // Saved unchanged: abc stays abc; the missing entry 4 is written with its
        // defaults after the section's last line; entry 5 stays as it was.
        list.Save();
        // Unchanged rows keep their stored text and their key case. Entry 4's keys are appended
        // after the section's last line, which here is also the file's last line.
        const QString savedOnce = QStringLiteral(
            "; written by an older version\n[DEVICE]\nDEVICE_NUM=4\n"
            "IP1=192.168.0.20\nNOTE1=rack 1\nUSER1=admin\n"
            "ip2=abc\nnote2=odd\nuser2=root\n"
            "IP3=10.1\nNOTE3=short form\nUSER3=u3\n"
            "IP5=9.9.9.9\nNOTE5=stale\nUSER5=stale\n"
            "IP4=192.168.0.10\nNOTE4=Default\nUSER4=User\n");
        QCOMPARE(Config(), savedOnce);

        // abc opens as a blank address; after OK the row shows 0.0.0.0.
        list.table()->selectRow(1);
        ModalDriver driver;
        bool blank = false;
        // "abc" has RowAddress 0, so the box opens blank. The remark and user are preset to "odd"
        // and "root", so accept passes its checks.
        driver.Then<KDeviceItemDlg>([&](KDeviceItemDlg* d) {
            blank = d->addressBox()->IsBlank();
            d->accept();
        });
        list.Edit();
        QVERIFY(driver.done());
        QVERIFY(blank);
        // Only the edited row changes; its address is now written in dotted form.
        QCOMPARE(Rows(list.table())[1], QStringLiteral("0.0.0.0|odd|root"));
        // The short form opens as the address it stands for.
        list.table()->selectRow(2);
        QString shown;
        driver.Then<KDeviceItemDlg>([&](KDeviceItemDlg* d) {
            shown = Shown(d->addressBox());
            // A rejected edit leaves the row's stored text alone, so "10.1" stays as it was.
            d->reject();
        });
        list.Edit();
        QCOMPARE(shown, QStringLiteral("10.0.0.1"));
        QCOMPARE(Rows(list.table())[2], QStringLiteral("10.1|short form|u3"));

        list.Save();
        // The second save changes only the value of ip2. The key keeps its lower case, and entry 4
        // is not appended a second time.
        QString edited = savedOnce;
        edited.replace(QStringLiteral("ip2=abc"), QStringLiteral("ip2=0.0.0.0"));
        QCOMPARE(Config(), edited);
    }

    // Each row sets the three inputs. message is the expected error, and focus names the box that
    // must hold the focus afterwards.
    void itemDialogChecks_data() {
        QTest::addColumn<uint>("address");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");  // empty: accepted
        QTest::addColumn<QString>("focus");    // the box that takes the focus

        QTest::newRow("all filled") << 0x0A000001u << "n"
                                    << "u" << QString() << QString();
        QTest::newRow("blank address is 0") << 0u << "n"
                                            << "u" << QString() << QString();
        // A remark of one space passes, so the check rejects only an empty remark, not one made of
        // blanks.
        QTest::newRow("remark of blanks") << 0u << " "
                                          << "u" << QString() << QString();
        QTest::newRow("empty remark") << 0x0A000001u << ""
                                      << "u" << U("备注不能为空!") << "note";
        // With both empty, only the remark's error appears, so the remark is checked before the
        // user name and the first failure stops the checks.
        QTest::newRow("remark before user") << 0u << ""
                                            << "" << U("备注不能为空!") << "note";
        QTest::newRow("empty user") << 0x0A000001u << "n"
                                    << "" << U("用户名不能为空！") << "user";
    }

    void itemDialogChecks() {
        QFETCH(uint, address);
        QFETCH(QString, note);
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        // The dialog is shown so that focus changes are real; the focus check below depends on it.
        KDeviceItemDlg dialog;
        QVERIFY(ShowWindow(&dialog));
        dialog.SetValues(address, note, user);
        // The focus starts elsewhere than where a failed check must put it.
        dialog.addressBox()->setFocus();
        dialog.accept();

        // When the input is accepted, no box appears and the getters return exactly what was set.
        if (message.isEmpty()) {
            QVERIFY(recorder_->boxes.empty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.address(), uint32_t(address));
            QCOMPARE(dialog.note(), note);
            QCOMPARE(dialog.userName(), user);
            return;
        }
        // When the input fails, exactly one error box appears, the dialog stays open unaccepted,
        // and the focus moves to the failing box.
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, message);
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        QVERIFY(recorder_->boxes[0].kind == BoxKind::kError);
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.result() != QDialog::Accepted);
        // focus names "note" or "user"; the box it names is the one expected to hold the focus.
        QLineEdit* expected = focus == QLatin1String("note")
                                  ? dialog.noteEdit()
                                  : static_cast<QLineEdit*>(dialog.userEdit());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(expected));
    }

    // A box that failed the check is selected whole, so typing replaces it. (The
    // failing box is empty, so the selection shows after the program put text in.)
    void itemDialogSelectsTheFailedBox() {
        KDeviceItemDlg dialog;
        QVERIFY(ShowWindow(&dialog));
        // An empty remark with a user name set makes the first accept fail on the remark.
        dialog.SetValues(0, QString(), QStringLiteral("admin"));
        dialog.accept();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(dialog.noteEdit()));
        // The typed "rack" is all the remark holds afterwards, which the next accept confirms.
        QTest::keyClicks(dialog.noteEdit(), QStringLiteral("rack"));
        // Moving the focus away before the second accept shows that success does not depend on
        // where the focus is.
        dialog.userEdit()->setFocus();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.note(), QStringLiteral("rack"));
        // The second accept raises no box, so the total stays at the one from the first failure.
        QCOMPARE(recorder_->boxes.size(), size_t(1));
    }

    // refusals is the number of refused signals expected: one for each dropped character. "ab-1 c"
    // loses '-' and ' ', leaving "ab1c" with 2 refusals. 中 is refused too, although it is a
    // letter.
    void userNameTakesLettersAndDigits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("refusals");
        QTest::newRow("letters and digits") << "Admin9"
                                            << "Admin9" << 0;
        QTest::newRow("minus") << "-"
                               << "" << 1;
        QTest::newRow("space") << " "
                               << "" << 1;
        QTest::newRow("mixed") << "ab-1 c"
                               << "ab1c" << 2;
        QTest::newRow("chinese") << U("a中") << "a" << 1;
    }

    void userNameTakesLettersAndDigits() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, refusals);
        KDeviceItemDlg dialog;
        QVERIFY(ShowWindow(&dialog));
        // The spy counts each refused signal the user box emits while the text is typed.
        QSignalSpy refused(dialog.userEdit(), &CCheckEdit::refused);
        dialog.userEdit()->setFocus();
        TypeText(dialog.userEdit(), typed);
        QCOMPARE(dialog.userEdit()->text(), shown);
        QCOMPARE(refused.count(), refusals);
        // The remark takes anything.
        dialog.noteEdit()->setFocus();
        // The same characters all reach the remark, so the filter sits only on the user box.
        TypeText(dialog.noteEdit(), typed);
        QCOMPARE(dialog.noteEdit()->text(), typed);
    }

    // via picks how the deletion is started, asked says whether a confirmation box must appear,
    // and left lists the kFiveRows indexes that remain.
    void deleteRows_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("via");  // button, key, menu or call
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QList<int>>("left");

        // Rows 3 and 1 go in one step, whatever order they were selected in.
        QTest::newRow("rows 1 and 3 by the button")
            << QList<int>{3, 1} << true << "button" << true << QList<int>{0, 2, 4};
        // Answering no still shows the box but removes nothing.
        QTest::newRow("rows 1 and 3, cancelled")
            << QList<int>{1, 3} << false << "button" << true << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("row 0 by the Delete key")
            << QList<int>{0} << true << "key" << true << QList<int>{1, 2, 3, 4};
        QTest::newRow("every row by the menu")
            << QList<int>{0, 1, 2, 3, 4} << true << "menu" << true << QList<int>{};
        QTest::newRow("last row by the menu")
            << QList<int>{4} << true << "menu" << true << QList<int>{0, 1, 2, 3};
        // With nothing selected, neither the Delete key nor a direct call asks or removes
        // anything.
        QTest::newRow("nothing selected, Delete key")
            << QList<int>{} << true << "key" << false << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("nothing selected, called")
            << QList<int>{} << true << "call" << false << QList<int>{0, 1, 2, 3, 4};
    }

    // Whatever deletes, the rows left are saved and read back by a fresh store.
    void deleteRows() {
        QFETCH(QList<int>, selected);
        QFETCH(bool, answer);
        QFETCH(QString, via);
        QFETCH(bool, asked);
        QFETCH(QList<int>, left);

        WriteConfig(kFiveDevices);
        KDeviceListDlg list(*settings_);
        QVERIFY(ShowWindow(&list));
        SelectRows(list.table(), selected);
        // The answer is set before deleting, so the recorder returns it to the confirmation box.
        recorder_->answer = answer;
        if (via == QLatin1String("button")) {
            list.deleteButton()->click();
        } else if (via == QLatin1String("key")) {
            list.table()->setFocus();
            QTest::keyClick(list.table(), Qt::Key_Delete);
        } else if (via == QLatin1String("menu")) {
            // Menu item 2 is 删除设备(&D).
            ClickMenuItem(&list, 2);
        } else {
            list.Delete();
        }

        QCOMPARE(recorder_->boxes.size(), size_t(asked ? 1 : 0));
        if (asked) {
            QCOMPARE(recorder_->boxes[0].text, U("确定删除吗?"));
            QCOMPARE(recorder_->boxes[0].caption, U("信息"));
            QVERIFY(recorder_->boxes[0].kind == BoxKind::kConfirm);
        }
        QStringList expected;
        for (int r : left) expected << kFiveRows[r];
        QCOMPARE(Rows(list.table()), expected);
        // The delete button's state must follow whatever selection remains after the deletion,
        // including none.
        const bool anySelected = !list.table()->selectionModel()->selectedRows().isEmpty();
        QCOMPARE(list.deleteButton()->isEnabled(), anySelected);

        // The rows that remain must survive a save and a reload by a separate store in the same
        // order. When every row was deleted, the reloaded table is empty too.
        list.Save();
        SettingsStore fresh;
        fresh.SetFilePath(path_.toStdString());
        KDeviceListDlg reloaded(fresh);
        QCOMPARE(Rows(reloaded.table()), expected);
    }

    void selectionRules_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("one") << QList<int>{2};
        QTest::newRow("two") << QList<int>{1, 3};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4};
    }

    // 编辑设备 wants exactly one row, 删除设备 one or more, and 选择 exactly one;
    // the popup menu's items follow the same rules.
    void selectionRules() {
        QFETCH(QList<int>, selected);
        WriteConfig(kFiveDevices);
        KDeviceListDlg list(*settings_);
        QVERIFY(ShowWindow(&list));
        SelectRows(list.table(), selected);
        // SelectRows selects each listed row once, so n is the number of selected rows.
        const int n = static_cast<int>(selected.size());
        QCOMPARE(list.editButton()->isEnabled(), n == 1);
        QCOMPARE(list.deleteButton()->isEnabled(), n >= 1);
        QVERIFY(list.addButton()->isEnabled());
        QVERIFY(list.saveButton()->isEnabled());

        // The popup's items are enabled by the same counts as the buttons.
        RequestMenu(list.table()->viewport(), QContextMenuEvent::Mouse, QPoint(20, 10));
        QMenu* menu = list.contextMenu();
        QVERIFY(menu->isVisible());
        const QList<QAction*> items = menu->actions();
        QVERIFY(items.at(0)->isEnabled());
        QCOMPARE(items.at(1)->isEnabled(), n == 1);
        QCOMPARE(items.at(2)->isEnabled(), n >= 1);
        QVERIFY(items.at(3)->isEnabled());
        menu->hide();

        // Edit does nothing unless exactly one row is selected (the driver rejects an
        // item dialog that opens; Edit returns once it has closed).
        ModalDriver driver;
        // With one row selected, Edit opens the item dialog. No step is queued, so the driver
        // rejects it and counts 1.
        list.Edit();
        QCOMPARE(driver.unexpected, n == 1 ? 1 : 0);
        // Neither does the grayed menu item.
        ClickMenuItem(&list, 1);
        QCOMPARE(driver.unexpected, n == 1 ? 2 : 0);

        list.chooseButton()->click();
        if (n == 1) {
            QVERIFY(recorder_->boxes.empty());
            QCOMPARE(list.result(), int(QDialog::Accepted));
            QCOMPARE(list.chosenAddress(), QStringLiteral("10.0.0.3"));
            QCOMPARE(list.chosenUser(), QStringLiteral("u2"));
            return;
        }
        // With any other count, one error box appears, the dialog stays open, and no address is
        // handed back.
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("请选择一台设备!"));
        QCOMPARE(recorder_->boxes[0].caption, U("错误"));
        QVERIFY(recorder_->boxes[0].kind == BoxKind::kError);
        QVERIFY(list.isVisible());
        QVERIFY(list.result() != QDialog::Accepted);
        QVERIFY(list.chosenAddress().isEmpty());
    }

    void emptyBook() {
        // No file exists, because init never writes one, so the book loads empty.
        KDeviceListDlg list(*settings_);
        QVERIFY(ShowWindow(&list));
        QCOMPARE(list.table()->rowCount(), 0);
        QVERIFY(!list.editButton()->isEnabled());
        QVERIFY(!list.deleteButton()->isEnabled());
        list.chooseButton()->click();
        QCOMPARE(recorder_->boxes.size(), size_t(1));
        QCOMPARE(recorder_->boxes[0].text, U("请选择一台设备!"));
        // Saving an empty book over a file that had none writes a count of 0.
        list.saveButton()->click();
        // The file is created holding only the device section with a count of 0.
        QCOMPARE(Config(), QStringLiteral("[DEVICE]\nDEVICE_NUM=0\n"));
    }

    // The menu opens at the pointer for a right click in the table (the header is
    // part of it), not for the keyboard's menu key nor for a click beside the table.
    void popupMenuOnlyForAMouseRequestInTheTable() {
        WriteConfig(kFiveDevices);
        KDeviceListDlg list(*settings_);
        QVERIFY(ShowWindow(&list));
        QMenu* menu = list.contextMenu();

        list.table()->setFocus();
        // The keyboard's menu key on the focused table opens nothing.
        RequestMenu(list.table(), QContextMenuEvent::Keyboard, QPoint(10, 10));
        QVERIFY(!menu->isVisible());
        // A right click on a button or near the dialog's corner, outside the table, opens nothing.
        RequestMenu(list.chooseButton(), QContextMenuEvent::Mouse, QPoint(5, 5));
        QVERIFY(!menu->isVisible());
        RequestMenu(&list, QContextMenuEvent::Mouse, QPoint(list.width() - 2, list.height() - 2));
        QVERIFY(!menu->isVisible());

        const QPoint at(30, 15);
        RequestMenu(list.table()->viewport(), QContextMenuEvent::Mouse, at);
        QVERIFY(menu->isVisible());
        // The menu opens at the global position of the click.
        QCOMPARE(menu->pos(), list.table()->viewport()->mapToGlobal(at));
        menu->hide();
        // A right click on the column header counts as a click in the table.
        RequestMenu(list.table()->horizontalHeader(), QContextMenuEvent::Mouse, QPoint(10, 5));
        QVERIFY(menu->isVisible());
        menu->hide();

        // Its items run the commands: 添加设备(&A) opens the item dialog.
        ModalDriver driver;
        driver.Then<KDeviceItemDlg>(Enter(0x0A000063, "added", "via"));
        ClickMenuItem(&list, 0);
        QVERIFY(driver.done());
        QCOMPARE(Rows(list.table()).last(), QStringLiteral("10.0.0.99|added|via"));
        // Item 3 is 保存设备(&S). It writes the five rows plus the added one, which the store then
        // reads back as six.
        ClickMenuItem(&list, 3);
        std::vector<DeviceEntry> book;
        settings_->LoadDeviceBook(&book);
        QCOMPARE(book.size(), size_t(6));
    }

    void loginDialogTakesTheChoice_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("user");
        // These are the two combo boxes' items after the choice; a chosen value that is new is
        // appended at the end.
        QTest::addColumn<QStringList>("addresses");  // the boxes' lists afterwards
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<uint>("value");  // the login's address, host order

        // The recent lists: addresses 10.0.0.1, 10.0.0.2; users first, admin.
        QTest::newRow("both in the lists")
            << "10.0.0.2"
            << "admin" << QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}
            << QStringList{QStringLiteral("first"), QStringLiteral("admin")} << 0x0A000002u;
        QTest::newRow("both new") << "10.0.0.9"
                                  << "operator"
                                  << QStringList{QStringLiteral("10.0.0.1"),
                                                 QStringLiteral("10.0.0.2"),
                                                 QStringLiteral("10.0.0.9")}
                                  << QStringList{QStringLiteral("first"), QStringLiteral("admin"),
                                                 QStringLiteral("operator")}
                                  << 0x0A000009u;
        // "Admin" differs from "admin" only in case, yet it is added as a new user. Its address is
        // already listed, so the address list is unchanged.
        QTest::newRow("letter case counts")
            << "10.0.0.1"
            << "Admin" << QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")}
            << QStringList{QStringLiteral("first"), QStringLiteral("admin"),
                           QStringLiteral("Admin")}
            << 0x0A000001u;
    }

    void loginDialogTakesTheChoice() {
        QFETCH(QString, address);
        QFETCH(QString, user);
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, users);
        QFETCH(uint, value);

        settings_->AddRecentAddress("10.0.0.2");
        settings_->AddRecentAddress("10.0.0.1");
        settings_->AddRecentUser("admin");
        settings_->AddRecentUser("first");
        // The chosen device is entry 2, so it is row 1 in the book dialog.
        QVERIFY(
            settings_->WriteDeviceBook({{"192.168.0.5", "other", "nobody"},
                                        {address.toStdString(), "chosen", user.toStdString()}}));
        KLoginDlg login(settings_.get());
        QVERIFY(ShowWindow(&login));
        QCOMPARE(login.deviceListButton()->text(), U("设备列表"));
        login.passwordEdit()->setText(QStringLiteral("admin123"));

        ModalDriver driver;
        // The step picks row 1 and presses 选择, which closes the book accepted.
        driver.Then<KDeviceListDlg>([](KDeviceListDlg* d) {
            d->table()->selectRow(1);
            d->chooseButton()->click();
        });
        login.deviceListButton()->click();
        QVERIFY(driver.done());

        QStringList shownAddresses, shownUsers;
        for (int i = 0; i < login.addressBox()->count(); ++i) {
            shownAddresses << login.addressBox()->itemText(i);
        }
        for (int i = 0; i < login.userBox()->count(); ++i) {
            shownUsers << login.userBox()->itemText(i);
        }
        QCOMPARE(shownAddresses, addresses);
        QCOMPARE(shownUsers, users);
        QCOMPARE(login.addressBox()->currentText(), address);
        QCOMPARE(login.userBox()->currentText(), user);
        // The current index points at the existing item, so a value already in the list is not
        // added twice.
        QCOMPARE(login.addressBox()->currentIndex(), int(addresses.indexOf(address)));
        QCOMPARE(login.userBox()->currentIndex(), int(users.indexOf(user)));
        // The password is left to type: its box has the dialog's focus.
        QCOMPARE(login.focusWidget(), static_cast<QWidget*>(login.passwordEdit()));

        // Accepting raises no box, and the device address comes back as a number in host order, as
        // listed in value.
        login.accept();
        QVERIFY(recorder_->boxes.empty());
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(login.userName(), user);
        QCOMPARE(login.deviceAddress(), uint32_t(value));
    }

    // Closing the book changes nothing; a device added and chosen at once is handed
    // back without being saved.
    void loginDialogAfterCloseAndAfterAnUnsavedChoice() {
        // One recent user, no recent address, and no device book in the file.
        settings_->AddRecentUser("admin");
        KLoginDlg login(settings_.get());
        QVERIFY(ShowWindow(&login));
        ModalDriver driver;
        // A book closed without a choice leaves both combo boxes as they were: one user and no
        // address.
        driver.Then<KDeviceListDlg>([](KDeviceListDlg* d) { d->reject(); });
        login.deviceListButton()->click();
        QVERIFY(driver.done());
        QCOMPARE(login.userBox()->count(), 1);
        QCOMPARE(login.addressBox()->count(), 0);

        // The steps run in the order queued: the book step runs first, and its click on 添加设备 opens
        // the item dialog, which takes the second step before 选择 is pressed.
        driver
            .Then<KDeviceListDlg>([](KDeviceListDlg* d) {
                d->addButton()->click();
                d->table()->selectRow(0);
                d->chooseButton()->click();
            })
            .Then<KDeviceItemDlg>(Enter(0x7F000007, "new", "admin"));
        login.deviceListButton()->click();
        QVERIFY(driver.done());
        QCOMPARE(driver.unexpected, 0);
        // "admin" is already a recent user, so the user list keeps one entry.
        QCOMPARE(login.userBox()->count(), 1);
        QCOMPARE(login.userBox()->currentText(), QStringLiteral("admin"));
        QCOMPARE(login.addressBox()->currentText(), QStringLiteral("127.0.0.7"));
        // The added device was never saved: either no file exists, or the file has no device
        // section.
        QVERIFY(!QFile::exists(path_) || !Config().contains(QStringLiteral("[DEVICE]")));
    }

    void loginDialogWithoutSettingsHasNoBook() {
        // Without a settings store there is no book to open, so the button is disabled.
        KLoginDlg login(nullptr);
        QVERIFY(!login.deviceListButton()->isEnabled());
    }

  private:
    void WriteConfig(const char* text) {
        // Truncate replaces any earlier content. A failed open makes QVERIFY return from this
        // helper only, with the failure recorded for the test.
        QFile f(path_);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QString Config() const {
        QFile f(path_);
        // The marker cannot be mistaken for config text, so a missing file makes any comparison
        // with expected content fail.
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("(no file)");
        return QString::fromUtf8(f.readAll());
    }

    // A new folder each init replaces the old one, and destroying the old QTemporaryDir removes it
    // with its config.ini.
    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    std::unique_ptr<SettingsStore> settings_;
    // Held as optional, so cleanup can destroy it and init can build a fresh one with no boxes
    // recorded.
    std::optional<test::BoxRecorder> recorder_;
};

QTEST_MAIN(DeviceBookTest)
#include "DeviceBookTest.moc"
