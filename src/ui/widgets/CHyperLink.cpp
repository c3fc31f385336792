#include "ui/widgets/CHyperLink.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "res/Strings.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {

CHyperLink::CHyperLink(const QString& text, const QString& url, QWidget* parent) : QLabel(parent) {
    // Plain text: a target with "<" in it is shown, not interpreted.
    setTextFormat(Qt::PlainText);
    setText(text);
    SetURL(url);
    setCursor(Qt::PointingHandCursor);
    // Hover starts on a move too: a click ends it while the pointer stays.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    ApplyLook();
}

void CHyperLink::SetURL(const QString& url) {
    url_ = url.isEmpty() ? text() : url;
    if (text().isEmpty()) setText(url_);
    setToolTip(url_);
    adjustSize();
}

void CHyperLink::SetVisited(bool visited) {
    visited_ = visited;
    ApplyLook();
}

void CHyperLink::SetUnderline(int mode) {
    underlineMode_ = mode;
    ApplyLook();
}

void CHyperLink::SetHovering(bool hovering) {
    if (hovering_ == hovering) return;
    hovering_ = hovering;
    ApplyLook();
}

void CHyperLink::ApplyLook() {
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText,
                     hovering_ ? hoverColour : (visited_ ? visitedColour : linkColour));
    setPalette(colours);
    QFont underlined = font();
    underlined.setUnderline(underlineMode_ == 1 || (underlineMode_ == -1 && hovering_));
    setFont(underlined);
}

void CHyperLink::enterEvent(QEnterEvent* event) {
    SetHovering(true);
    QLabel::enterEvent(event);
}

void CHyperLink::mouseMoveEvent(QMouseEvent* event) {
    SetHovering(true);
    QLabel::mouseMoveEvent(event);
}

void CHyperLink::leaveEvent(QEvent* event) {
    SetHovering(false);
    QLabel::leaveEvent(event);
}

void CHyperLink::mousePressEvent(QMouseEvent* event) {
    // Taken here, so the press neither reaches the dialog (which would start
    // dragging itself) nor is lost before the release.
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    event->accept();
}

void CHyperLink::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton) pressed_ = false;
    if (!click) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    Open();
}

void CHyperLink::Open() {
    hovering_ = false;
    // As typed into a browser: "www.example.org" is a web address, a path a file.
    if (QDesktopServices::openUrl(QUrl::fromUserInput(url_))) {
        SetVisited(true);
        return;
    }
    SetVisited(false);
    QApplication::beep();
    // The desktop says only that it could not: no handler took the target.
    MessageBox::Show(this, BoxKind::kWarning,
                     Text(res::kHyperlinkOpenFailed) + Text(res::kHyperlinkNoApplication));
}

}  // namespace vantelsor::ui
