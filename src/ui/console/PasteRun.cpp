/*
 * Types a text on the target as timed key events. The constructor wires a precise timer, whose
 * interval is the key pause, to Tick, and builds a window-modal progress dialog whose range is the
 * text's character count. Start zeroes the dialog and starts the timer. Each Tick sends one key
 * event through the typer. The last event and the dialog's cancel button both lead to End, which
 * stops the timer, lets the typer finish and emits finished.
 */
#include "ui/console/PasteRun.h"

#include <QProgressDialog>
#include <utility>

#include "input/InputForwarder.h"
#include "res/Strings.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {
namespace {

// Short texts are done before a progress window would be worth showing.
constexpr int kProgressAfterMs = 500;

}  // namespace

PasteRun::PasteRun(InputForwarder& keys, input::TypingPlan plan, int keyDelayMs,
                   QWidget* parent)
    : QObject(parent), typer_(keys, std::move(plan)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(keyDelayMs);
    connect(&timer_, &QTimer::timeout, this, &PasteRun::Tick);

    const int characters = static_cast<int>(typer_.characters());
    progress_ = std::make_unique<QProgressDialog>(parent);
    progress_->setWindowTitle(Text(res::kPasteTitle));
    progress_->setLabelText(Text(res::kPasteProgress, 0, characters));
    progress_->setCancelButtonText(Text(res::kButtonCancel));
    progress_->setRange(0, characters);
    progress_->setWindowModality(Qt::WindowModal);
    // The dialog appears only once the run looks likely to take longer than this, so a short paste
    // ends with no window shown.
    progress_->setMinimumDuration(kProgressAfterMs);
    // Reaching the maximum neither hides nor resets the dialog; End hides it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    connect(progress_.get(), &QProgressDialog::canceled, this, &PasteRun::Cancel);
}

PasteRun::~PasteRun() = default;

void PasteRun::Start() {
    progress_->setValue(0);
    timer_.start();
}

void PasteRun::Tick() {
    const bool more = typer_.SendNext();
    const int sent = static_cast<int>(typer_.charactersSent());
    // One character can take several key events, so the dialog moves only when a whole character
    // is done; with 3 characters, after the first the label reads 2 of 3, and min keeps it at 3 of
    // 3 at the end.
    if (sent != progress_->value()) {
        progress_->setValue(sent);
        progress_->setLabelText(
            Text(res::kPasteProgress, std::min(sent + 1, static_cast<int>(typer_.characters())),
                 static_cast<int>(typer_.characters())));
    }
    if (!more) End();
}

void PasteRun::Cancel() {
    // Once End has stopped the timer, running() is false, so a cancel arriving afterwards does
    // nothing and End never runs twice.
    if (running()) End();
}

void PasteRun::End() {
    timer_.stop();
    typer_.Finish();
    progress_->hide();
    Q_EMIT finished();
}

}  // namespace vantelsor::ui
