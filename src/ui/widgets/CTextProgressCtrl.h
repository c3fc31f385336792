// A progress bar that paints itself: the filled part in the highlight colour,
// the rest in the window colour, and the percentage (or a text of its own)
// centred across both in inverse colours, so it reads over either part. It
// repaints only when the filled part's width changes by at least a pixel.
// User-interface thread.
#pragma once

#include <QString>
#include <QWidget>

namespace vantelsor::ui {

class CTextProgressCtrl : public QWidget {
    Q_OBJECT

  public:
    explicit CTextProgressCtrl(QWidget* parent = nullptr);

    // Stores the range; the next SetPos shows it.
    void SetRange(int lower, int upper);
    // Stores the position and repaints at once when the filled width changed.
    // Returns the previous position.
    int SetPos(int pos);
    int pos() const { return pos_; }
    // Shown instead of the percentage; empty shows the percentage again.
    void SetText(const QString& text);
    QString text() const { return text_; }
    // The string the bar shows now.
    QString ShownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void posChanged(int pos);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    double Fraction() const;
    int FilledWidth() const;

    int pos_ = 0;
    int lower_ = 0;
    int upper_ = 100;
    QString text_;
    int barWidth_ = -1;  // the filled width last painted; -1 paints on the next SetPos
};

}  // namespace vantelsor::ui
