/*
 * A half-transparent notice over the console's viewport: a label and an optional quit button laid
 * out in a row. It starts hidden. Show sets the text and the button, sizes the notice to fit and
 * centres it. It watches the viewport's resize events and centres itself again on each one, so it
 * stays in the middle as the window changes.
 */
#include "ui/console/ConsoleNotice.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "res/Strings.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {

ConsoleNotice::ConsoleNotice(QWidget* viewport)
    : QFrame(viewport),
      label_(new QLabel(this)),
      quit_(new QPushButton(Text(res::kPromptExit), this)) {
    setObjectName(QStringLiteral("consoleNotice"));
    quit_->setObjectName(QStringLiteral("noticeQuit"));
    // Dark and half transparent: the last picture still shows through.
    setStyleSheet(QStringLiteral(
        "#consoleNotice { background-color: rgba(0, 0, 0, 170); border-radius: 6px; }"
        "#consoleNotice QLabel { color: white; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    row->addWidget(label_);
    row->addWidget(quit_);
    connect(quit_, &QPushButton::clicked, this, &ConsoleNotice::quitClicked);
    // Filtering the viewport's events is what lets Centre run on every resize.
    viewport->installEventFilter(this);
    hide();
}

void ConsoleNotice::Show(const char* text, bool withQuit) {
    label_->setText(Text(text));
    quit_->setVisible(withQuit);
    adjustSize();
    Centre();
    show();
    // Raising keeps the notice above the viewport's other children.
    raise();
}

QString ConsoleNotice::text() const {
    // A hidden notice reports no text, whatever the label still holds.
    return isHidden() ? QString() : label_->text();
}

bool ConsoleNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) Centre();
    return QFrame::eventFilter(watched, event);
}

void ConsoleNotice::Centre() {
    const QSize room = parentWidget()->size();
    // The notice never grows past the viewport. With an 800×600 viewport and a 300×50 hint it sits
    // at (250, 275). A hint larger than the viewport is cut down to it and placed at the edge.
    const QSize own = sizeHint().boundedTo(room);
    setGeometry((room.width() - own.width()) / 2, (room.height() - own.height()) / 2, own.width(),
                own.height());
}

}  // namespace vantelsor::ui
