/*
 * The about dialog: an icon beside a version line, two text lines and a link, with an OK button
 * that accepts. A left press anywhere on the dialog body moves the window; other presses behave as
 * in any dialog.
 */
#include "ui/dialogs/KAboutDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include "res/Strings.h"
#include "ui/support/Resources.h"
#include "ui/widgets/CHyperLink.h"

namespace vantelsor::ui {

KAboutDlg::KAboutDlg(QWidget* parent) : QDialog(parent) {
    // Called before the pixmap below is loaded from the resource path.
    EnsureResources();
    setWindowTitle(QString::fromUtf8(res::kAboutTitle.text()));
    auto* icon = new QLabel(this);
    // scaled with its default mode ignores the aspect ratio, so the image is drawn at exactly
    // 48×48.
    icon->setPixmap(QPixmap(QStringLiteral(":/vantelsor/vantelsor.png")).scaled(48, 48));
    // The link's text is its target.
    auto* link = new CHyperLink(QString::fromUtf8(res::kAboutLink.text()), {}, this);
    // Named so the link can be found with findChild.
    link->setObjectName(QStringLiteral("link"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QString::fromUtf8(res::kButtonOk.text()), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // The icon spans the four text rows in column 0; the buttons take row 4 across both columns.
    layout->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    layout->addWidget(new QLabel(QString::fromUtf8(res::kAboutVersion.text()), this), 0, 1);
    layout->addWidget(new QLabel(QString::fromUtf8(res::kAboutLine1.text()), this), 1, 1);
    layout->addWidget(new QLabel(QString::fromUtf8(res::kAboutLine2.text()), this), 2, 1);
    layout->addWidget(link, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(buttons, 4, 0, 1, 2);
}

void KAboutDlg::mousePressEvent(QMouseEvent* event) {
    // Dragging by the client area, as by the title bar.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        return;
    }
    QDialog::mousePressEvent(event);
}

}  // namespace vantelsor::ui
