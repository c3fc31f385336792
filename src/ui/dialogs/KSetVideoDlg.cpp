/*
 * Shows and writes the device's frame rate and bit rate through a VideoSettings member. Each item
 * of the frame-rate box is a res::kFrameRateChoices text carrying the matching rules::kFrameRates
 * value as its data. The bit rate sits in a digit edit with a spin button bounded by kMinBitRate
 * and kMaxBitRate. Read fills both controls from the device; Apply checks the bit rate and writes
 * both.
 */
#include "ui/dialogs/KSetVideoDlg.h"

#include <QComboBox>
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

KSetVideoDlg::KSetVideoDlg(NetSession& session, const Timing& timing, QWidget* parent)
    : QDialog(parent), video_(session, timing) {
    setWindowTitle(Text(res::kVideoTitle));
    frameRate_ = new QComboBox(this);
    // The two arrays are indexed together, so kFrameRateChoices needs at least as many entries as
    // kFrameRates.
    for (size_t i = 0; i < std::size(rules::kFrameRates); ++i) {
        frameRate_->addItem(Text(res::kFrameRateChoices[i]), rules::kFrameRates[i]);
    }
    bitRate_ = DigitEdit(this);
    spin_ = new CSpinButton(bitRate_, rules::kMinBitRate, rules::kMaxBitRate, this);
    // The label text includes the allowed range, built from the same bounds as the spin button.
    bitRateLabel_ =
        new QLabel(Text(res::kBitRateLabel, rules::kMinBitRate, rules::kMaxBitRate), this);
    bitRateLabel_->setBuddy(bitRate_);
    auto* frameRateLabel = new QLabel(Text(res::kFrameRateLabel), this);
    frameRateLabel->setBuddy(frameRate_);

    auto* grid = new QGridLayout;
    grid->addWidget(frameRateLabel, 0, 0);
    grid->addWidget(frameRate_, 0, 1, 1, 2);
    grid->addWidget(bitRateLabel_, 1, 0);
    grid->addWidget(bitRate_, 1, 1);
    grid->addWidget(spin_, 1, 2);
    grid->setColumnStretch(1, 1);

    apply_ = Button(this, res::kButtonApply, true);
    connect(apply_, &QPushButton::clicked, this, &KSetVideoDlg::Apply);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonsAndClose(this, {apply_}));
}

void KSetVideoDlg::Read() {
    VideoRate rate;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = video_.Read(&rate); });
    MessageBox::Outcome(this, o);
    // Both controls are set whatever the outcome, from rate as Read left it. FrameRateChoice turns
    // the frame rate into a box index.
    frameRate_->setCurrentIndex(rules::FrameRateChoice(rate.frameRate));
    bitRate_->setText(QString::number(rate.bitRate));
}

void KSetVideoDlg::Apply() {
    long bitRate = 0;
    // An out-of-range bit rate stops here, before anything is sent.
    if (!ReadCheckedNumber(this, bitRate_, rules::CheckBitRate, &bitRate)) return;
    VideoRate rate;
    rate.bitRate = static_cast<uint16_t>(bitRate);
    // The frame rate sent is the selected item's data, not its index.
    rate.frameRate = static_cast<uint16_t>(frameRate_->currentData().toInt());
    VideoRate inForce;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = video_.Write(rate, &inForce); });
    MessageBox::Outcome(this, o);
}

}  // namespace vantelsor::ui
