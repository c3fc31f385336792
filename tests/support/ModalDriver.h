// Answers the modal dialogs a test opens through the code under test (a menu
// command that runs a dialog, a dialog that runs another): each step takes the
// next modal dialog that opens, in order. A dialog that opens when no step is
// left is rejected and counted as unexpected. It polls from the event loops the
// dialogs run, so the test's own call returns once the dialogs are done. A
// step may run a further dialog in turn (a button that opens one).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

namespace vantelsor::test {

class ModalDriver : public QObject {
  public:
    ModalDriver() {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &ModalDriver::Poll);
        timer_.start();
    }

    // The next dialog must be a T; the step gets it (and usually accepts or rejects it).
    template <class T>
    ModalDriver& Then(std::function<void(T*)> step) {
        steps_.push_back([step = std::move(step), this](QDialog* d) {
            auto* t = qobject_cast<T*>(d);
            if (!t) {
                ++wrongType;
                d->reject();
                return;
            }
            step(t);
        });
        return *this;
    }

    bool done() const { return steps_.empty(); }
    int unexpected = 0;  // dialogs with no step left
    int wrongType = 0;   // dialogs of another type than their step wanted

  private:
    void Poll() {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == last_) return;
        last_ = dialog;
        if (steps_.empty()) {
            ++unexpected;
            dialog->reject();
            return;
        }
        // On a timer of its own: a step that runs a dialog in turn blocks its
        // timer, never this polling one.
        QTimer::singleShot(0, this, [step = std::move(steps_.front()), d = QPointer(dialog)] {
            if (d) step(d);
        });
        steps_.pop_front();
    }

    QTimer timer_;
    QPointer<QDialog> last_;
    std::deque<std::function<void(QDialog*)>> steps_;
};

}  // namespace vantelsor::test
