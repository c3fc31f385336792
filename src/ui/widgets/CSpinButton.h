// The up-down arrows beside an integer edit (its buddy): a click, or the Up or
// Down key in the buddy, steps the buddy's number by one within the range. The
// buddy itself may hold any number; the dialog checks it when it is applied.
// User-interface thread.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vantelsor::ui {

class CSpinButton : public QWidget {
    Q_OBJECT

  public:
    CSpinButton(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);

    // One step up (+1) or down (-1): the buddy's number moves into the range first,
    // a buddy without a number starts from the range's end it moves away from.
    void Step(int direction);

    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* buddy_;
    const int minimum_;
    const int maximum_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace vantelsor::ui
