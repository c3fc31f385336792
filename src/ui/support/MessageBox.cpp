/*
 * Shows every message box, or hands it to a test interceptor. The kind of box decides the icon,
 * the buttons and the default caption. The text overloads convert the text to a QString and fill
 * in the caption, then all funnel into the four-argument Show. That Show builds a BoxRecord, asks
 * the interceptor when one is set, and otherwise prints the caption and text to stderr and runs a
 * modal box.
 */
#include "ui/support/MessageBox.h"

#include <QMessageBox>
#include <cstdio>

#include "res/Strings.h"

namespace vantelsor::ui {
namespace {

// A function-local static, so it exists on first use. It is empty until SetInterceptor sets it,
// and an empty std::function tests false, which means real boxes are shown.
MessageBox::Interceptor& CurrentInterceptor() {
    static MessageBox::Interceptor interceptor;
    return interceptor;
}

// The error kind gets Critical and both warning kinds get Warning. The remaining kinds, and any
// value not listed, leave the switch and get Information.
QMessageBox::Icon IconOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::kError:
            return QMessageBox::Critical;
        case BoxKind::kWarningQuestion:
        case BoxKind::kWarning:
            return QMessageBox::Warning;
        case BoxKind::kInformation:
        case BoxKind::kQuestion:
        case BoxKind::kConfirm:
            break;
    }
    return QMessageBox::Information;
}

// The buttons follow the same pattern: the question kinds get Yes/No, Confirm gets OK/Cancel, and
// everything else gets a single OK.
QMessageBox::StandardButtons ButtonsOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::kQuestion:
        case BoxKind::kWarningQuestion:
            return QMessageBox::Yes | QMessageBox::No;
        case BoxKind::kConfirm:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case BoxKind::kError:
        case BoxKind::kInformation:
        case BoxKind::kWarning:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

// The texts come from the UTF-8 string table, converted here.
QString MessageBox::CaptionOf(BoxKind kind) {
    switch (kind) {
        case BoxKind::kError:
            return QString::fromUtf8(res::kCaptionError.text());
        case BoxKind::kWarningQuestion:
        case BoxKind::kWarning:
            return QString::fromUtf8(res::kCaptionWarning.text());
        case BoxKind::kInformation:
        case BoxKind::kQuestion:
        case BoxKind::kConfirm:
            break;
    }
    return QString::fromUtf8(res::kCaptionInfo.text());
}

bool MessageBox::Show(QWidget* parent, BoxKind kind, const char* utf8Text) {
    return Show(parent, kind, QString::fromUtf8(utf8Text));
}

bool MessageBox::Show(QWidget* parent, BoxKind kind, const QString& text) {
    return Show(parent, kind, text, CaptionOf(kind));
}

bool MessageBox::Show(QWidget* parent, BoxKind kind, const QString& text, const QString& caption) {
    const BoxRecord record{text, caption, kind};
    // The record goes to the interceptor before anything is printed, so an intercepted box is
    // neither printed nor shown.
    if (CurrentInterceptor()) return CurrentInterceptor()(record);

    // What the user is told also goes to the standard error stream, where it
    // stays after the box has gone (and where the end-to-end tests read it).
    std::fprintf(stderr, "vantelsor: %s: %s\n", caption.toLocal8Bit().constData(),
                 text.toLocal8Bit().constData());
    QMessageBox box(IconOf(kind), caption, text, ButtonsOf(kind), parent);
    const int answer = box.exec();
    // No, Cancel, or closing the box all give false.
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes;
}

bool MessageBox::Outcome(QWidget* parent, AdminOutcome outcome) {
    // The return value of Error is ignored. The result depends only on whether the outcome is kOk.
    if (const char* message = OutcomeMessage(outcome)) Error(parent, message);
    return outcome == AdminOutcome::kOk;
}

void MessageBox::SetInterceptor(Interceptor interceptor) {
    CurrentInterceptor() = std::move(interceptor);
}

}  // namespace vantelsor::ui
