#include "ui/widgets/CIPAddressCtrl.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace vantelsor::ui {
namespace {

constexpr int kMaxField = 255;
constexpr int kDigits = 3;

bool IsSeparator(const QString& text) {
    return text == QStringLiteral(".") || text == QStringLiteral(" ");
}

}  // namespace

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent) : QFrame(parent) {
    // Framed like one edit box, with the fields borderless inside.
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    auto* validator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < kFields; ++i) {
        if (i > 0) layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* f = new QLineEdit(this);
        f->setObjectName(QStringLiteral("field%1").arg(i));
        f->setFrame(false);
        f->setAlignment(Qt::AlignCenter);
        f->setMaxLength(kDigits);
        f->setValidator(validator);
        f->setFixedWidth(f->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 4);
        // Tab enters the box at its first field and leaves it as a whole: the
        // other fields are reached by typing and the arrow keys only.
        f->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        f->installEventFilter(this);
        connect(f, &QLineEdit::textEdited, this, [this, i] { OnEdited(i); });
        layout->addWidget(f);
        fields_[i] = f;
    }
    layout->addStretch();
    // setFocus on the box focuses its first field (a box with a proxy is itself
    // never in the tab order).
    setFocusProxy(fields_[0]);
}

void CIPAddressCtrl::SetAddress(uint32_t address) {
    for (int i = 0; i < kFields; ++i) {
        fields_[i]->setText(QString::number((address >> (8 * (kFields - 1 - i))) & 0xFF));
    }
}

void CIPAddressCtrl::Clear() {
    for (QLineEdit* f : fields_) f->clear();
}

int CIPAddressCtrl::FilledFields() const {
    int n = 0;
    for (const QLineEdit* f : fields_) n += !f->text().isEmpty();
    return n;
}

std::optional<uint32_t> CIPAddressCtrl::Address() const {
    if (IsBlank()) return std::nullopt;
    uint32_t address = 0;
    for (const QLineEdit* f : fields_) {
        // At most three digits, each field limited to 255 as it is typed.
        address = address << 8 | static_cast<uint32_t>(std::min(f->text().toInt(), kMaxField));
    }
    return address;
}

int CIPAddressCtrl::IndexOf(QObject* watched) const {
    for (int i = 0; i < kFields; ++i) {
        if (fields_[i] == watched) return i;
    }
    return -1;
}

void CIPAddressCtrl::MoveTo(int index, bool selectAll) {
    if (index < 0 || index >= kFields) return;
    QLineEdit* f = fields_[index];
    f->setFocus(Qt::OtherFocusReason);
    if (selectAll) {
        f->selectAll();
    } else {
        f->end(false);
    }
}

void CIPAddressCtrl::OnEdited(int index) {
    QLineEdit* f = fields_[index];
    if (f->text().toInt() > kMaxField) {
        QApplication::beep();
        f->setText(QString::number(kMaxField));
    }
    if (f->text().size() == kDigits && f->cursorPosition() == kDigits) MoveTo(index + 1, true);
}

bool CIPAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    const int index = IndexOf(watched);
    if (index < 0 || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    QLineEdit* f = fields_[index];
    if (IsSeparator(key->text())) {
        // Moves on only from a field that holds something, as the dot ends a number.
        if (!f->text().isEmpty()) MoveTo(index + 1, true);
        return true;
    }
    const bool atStart = f->cursorPosition() == 0 && !f->hasSelectedText();
    const bool atEnd = f->cursorPosition() == f->text().size() && !f->hasSelectedText();
    if (key->key() == Qt::Key_Backspace && atStart && index > 0) {
        MoveTo(index - 1, false);
        return true;
    }
    if (key->key() == Qt::Key_Left && atStart && index > 0) {
        MoveTo(index - 1, false);
        return true;
    }
    if (key->key() == Qt::Key_Right && atEnd && index + 1 < kFields) {
        fields_[index + 1]->setFocus(Qt::OtherFocusReason);
        fields_[index + 1]->setCursorPosition(0);
        return true;
    }
    const QString text = key->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isDigit()) {
        QApplication::beep();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace vantelsor::ui
