/*
 * A progress bar that paints itself. Fraction maps pos_ into [lower_, upper_), and FilledWidth
 * scales that fraction to the widget's width. SetPos repaints only when that width differs from
 * barWidth_, and a resize resets barWidth_ so that the next SetPos repaints. SetText, by contrast,
 * schedules an ordinary update.
 */
#include "ui/widgets/CTextProgressCtrl.h"

#include <QPainter>

namespace vantelsor::ui {

CTextProgressCtrl::CTextProgressCtrl(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Every pixel is painted: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTextProgressCtrl::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
}

// An empty or reversed range counts as 0. For example, with lower 0, upper 200 and pos 50, the
// fraction is 0.25, which on a 400-pixel bar fills 100 pixels and shows "25%".
double CTextProgressCtrl::Fraction() const {
    if (lower_ >= upper_) return 0;
    return static_cast<double>(pos_ - lower_) / (upper_ - lower_);
}

int CTextProgressCtrl::FilledWidth() const {
    return static_cast<int>(Fraction() * width());
}

int CTextProgressCtrl::SetPos(int pos) {
    const int previous = pos_;
    pos_ = pos;
    // The signal carries the new position and fires only when it changed. The pixel check below is
    // separate: a changed position within the same pixel emits the signal but does not repaint.
    if (pos != previous) Q_EMIT posChanged(pos);
    const int filled = FilledWidth();
    if (filled != barWidth_) {
        barWidth_ = filled;
        repaint();
    }
    return previous;
}

void CTextProgressCtrl::SetText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

QString CTextProgressCtrl::ShownText() const {
    if (!text_.isEmpty()) return text_;
    return QStringLiteral("%1%").arg(static_cast<int>(Fraction() * 100));
}

QSize CTextProgressCtrl::sizeHint() const {
    return {200, fontMetrics().height() + 8};
}

QSize CTextProgressCtrl::minimumSizeHint() const {
    return {40, sizeHint().height()};
}

void CTextProgressCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Setting -1 forces the next SetPos to repaint, because the old filled width is no longer
    // right for the new width.
    barWidth_ = -1;
}

void CTextProgressCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect all = rect();
    const QColor bar = palette().color(QPalette::Highlight);
    const QColor back = palette().color(QPalette::Base);
    if (lower_ >= upper_) {
        painter.fillRect(all, back);
        return;
    }
    const QRect filled(all.left(), all.top(), FilledWidth(), all.height());
    // The empty part starts right after the filled one, which leaves no gap and no overlap.
    const QRect empty(filled.right() + 1, all.top(), all.width() - filled.width(), all.height());
    painter.fillRect(filled, bar);
    painter.fillRect(empty, back);
    // The same text twice, each clipped to one part in the other part's colour.
    const QString shown = ShownText();
    // The text is drawn over the bar in the background colour and over the empty part in the bar
    // colour, so one string reads across the boundary.
    for (const auto& [clip, colour] : {std::pair{filled, back}, std::pair{empty, bar}}) {
        painter.setClipRect(clip);
        painter.setPen(colour);
        painter.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, shown);
    }
}

}  // namespace vantelsor::ui
