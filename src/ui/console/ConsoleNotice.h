// A notice over the console's picture: one line of text and, when the operator
// may give up, a 退出 button. The picture stays visible around and behind it.
// It centres itself on its parent (the console's viewport) and follows its size.
//
// User-interface thread; a child of the viewport, owned by it.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

namespace vantelsor::ui {

class ConsoleNotice : public QFrame {
    Q_OBJECT

  public:
    explicit ConsoleNotice(QWidget* viewport);

    // Shows `text` (a string-table entry), with the quit button or without it.
    void Show(const char* text, bool withQuit);
    QString text() const;
    QPushButton* quitButton() const { return quit_; }

  Q_SIGNALS:
    void quitClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Centre();

    QLabel* label_;
    QPushButton* quit_;
};

}  // namespace vantelsor::ui
