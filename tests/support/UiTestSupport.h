// Small pieces the Qt tests of the windows share: the string table's texts as
// Qt strings, showing a window, and recording the message boxes shown.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <vector>

#include "ui/support/MessageBox.h"

namespace vantelsor::test {

inline QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Shows `w` and waits until the platform has it on screen.
inline bool ShowWindow(QWidget* w) {
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

// From now on every message box goes into *boxes, answered with *answer
// (true: OK or Yes). MessageBox::SetInterceptor(nullptr) ends it.
inline void RecordBoxes(std::vector<ui::BoxRecord>* boxes, const bool* answer) {
    ui::MessageBox::SetInterceptor([boxes, answer](const ui::BoxRecord& r) {
        boxes->push_back(r);
        return *answer;
    });
}

}  // namespace vantelsor::test
