// Small pieces the Qt tests of the windows share: texts as Qt strings and
// showing a window (BoxRecorder.h records the message boxes).
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace vantelsor::test {

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Shows `w` and waits until the platform has it on screen.
inline bool ShowWindow(QWidget* w) {
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

}  // namespace vantelsor::test
