/*
 * Shows and writes the device's sleep minutes through a SleepTime member. The minutes sit in a
 * digit edit coupled to a spin button bounded by rules::kMinSleep and rules::kMaxSleep, with hint
 * and note labels below. Read fetches the value under ReplyWait; Apply checks the edit with
 * rules::CheckSleepMinutes before writing.
 */
#include "ui/dialogs/KSetSleepDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/AdminRules.h"
#include "res/Strings.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Text.h"
#include "ui/widgets/CCheckEdit.h"
#include "ui/widgets/CSpinButton.h"

namespace vantelsor::ui {

KSetSleepDlg::KSetSleepDlg(NetSession& session, const Timing& timing, QWidget* parent)
    : QDialog(parent), sleep_(session, timing) {
    setWindowTitle(Text(res::kSleepTitle));
    minutes_ = DigitEdit(this);
    // The edit starts at "0" until Read puts the device's value in.
    minutes_->setText(QStringLiteral("0"));
    spin_ = new CSpinButton(minutes_, rules::kMinSleep, rules::kMaxSleep, this);
    auto* label = new QLabel(Text(res::kSleepLabel), this);
    label->setBuddy(minutes_);

    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(minutes_, 0, 1);
    grid->addWidget(spin_, 0, 2);
    grid->addWidget(new QLabel(Text(res::kSleepHint, rules::kMinSleep, rules::kMaxSleep), this), 1,
                    0, 1, 3);
    grid->addWidget(new QLabel(Text(res::kSleepNote), this), 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    apply_ = Button(this, res::kButtonApply, true);
    connect(apply_, &QPushButton::clicked, this, &KSetSleepDlg::Apply);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonsAndClose(this, {apply_}));
}

void KSetSleepDlg::Read() {
    int minutes = 0;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = sleep_.Read(&minutes); });
    MessageBox::Outcome(this, o);
    // The edit is set whatever the outcome, so a failed read shows the 0 that minutes started
    // with.
    minutes_->setText(QString::number(minutes));
}

void KSetSleepDlg::Apply() {
    long minutes = 0;
    // When the text fails CheckSleepMinutes, ReadCheckedNumber returns false and nothing is sent.
    // On success, minutes holds the value, which is narrowed to int for Write.
    if (!ReadCheckedNumber(this, minutes_, rules::CheckSleepMinutes, &minutes)) return;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = sleep_.Write(static_cast<int>(minutes)); });
    MessageBox::Outcome(this, o);
}

}  // namespace vantelsor::ui
