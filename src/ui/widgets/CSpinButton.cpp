/*
 * The arrow buttons and an event filter on the buddy edit both call Step. Step parses the buddy's
 * text, moves it one step within [minimum, maximum], writes it back, and selects it.
 */
#include "ui/widgets/CSpinButton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vantelsor::ui {

CSpinButton::CSpinButton(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The two arrows share the buddy's height, with at least 8 pixels each.
    const int height = std::max(8, buddy->sizeHint().height() / 2);
    const auto arrow = [&](Qt::ArrowType type, int direction) {
        auto* b = new QToolButton(this);
        b->setArrowType(type);
        // Auto-repeat makes a held arrow step repeatedly through repeated clicked signals. NoFocus
        // keeps the focus in the buddy.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(height + 6, height);
        connect(b, &QToolButton::clicked, this, [this, direction] { Step(direction); });
        layout->addWidget(b);
        return b;
    };
    up_ = arrow(Qt::UpArrow, +1);
    down_ = arrow(Qt::DownArrow, -1);
    // The filter lets Up and Down typed in the buddy step it as well.
    buddy_->installEventFilter(this);
}

void CSpinButton::Step(int direction) {
    bool ok = false;
    const long long value = buddy_->text().toLongLong(&ok);
    // A text that does not parse starts from the end the step moves away from. For example, with a
    // range of 1..10, "abc" becomes 1 on Up and 10 on Down.
    long long next = direction > 0 ? minimum_ : maximum_;
    // The value is parsed as long long, so a number outside int still clamps. For example, with a
    // range of 1..10, "15" plus Up gives 10 and "0" plus Down gives 1.
    if (ok) next = std::clamp<long long>(value + direction, minimum_, maximum_);
    buddy_->setText(QString::number(next));
    buddy_->selectAll();
}

bool CSpinButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vantelsor::ui
