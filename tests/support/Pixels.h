// Reading a rendered widget back in tests: a pixel's colour as "r,g,b" text
// (a failed comparison shows both colours at once), and the ink in an area.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <algorithm>
#include <climits>

namespace vantelsor::test {

inline QString Rgb(const QColor& c) {
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

inline QString At(const QImage& image, int x, int y) {
    return Rgb(image.pixelColor(x, y));
}

// The pixels of an area whose colour is none of the plain ones (background,
// fill): the ink of a text or a line, with its colours and its extent.
struct Ink {
    QSet<QString> colours;
    int left = INT_MAX, right = INT_MIN;
};

inline Ink InkIn(const QImage& image, const QRect& area, const QSet<QString>& plain) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QString c = At(image, x, y);
            if (plain.contains(c)) continue;
            ink.colours.insert(c);
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
        }
    }
    return ink;
}

}  // namespace vantelsor::test
