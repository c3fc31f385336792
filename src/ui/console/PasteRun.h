// Paste as keystrokes: types a text on the target as its keyboard layout needs,
// one key event per tick of a timer (the pause from the settings), behind a
// window-modal progress dialog that can cancel it. The text is checked whole
// before anything is sent; at the end, finished or not, the keys the run holds
// are released.
//
// User-interface thread. Owned by the window that started it; deletes nothing
// it does not own.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "input/KeyTyper.h"

class QProgressDialog;

namespace vantelsor::ui {

class PasteRun : public QObject {
    Q_OBJECT

  public:
    // `keys` must outlive the run.
    PasteRun(InputForwarder& keys, input::TypingPlan plan, int keyDelayMs, QWidget* parent);
    ~PasteRun() override;

    void Start();
    // Stops between two key events and releases what the run holds.
    void Cancel();
    bool running() const { return timer_.isActive(); }
    QProgressDialog* progress() const { return progress_.get(); }

  Q_SIGNALS:
    void finished();

  private:
    void Tick();
    void End();

    KeyTyper typer_;
    QTimer timer_;
    std::unique_ptr<QProgressDialog> progress_;
};

}  // namespace vantelsor::ui
