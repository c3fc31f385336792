// The client's application style: the flat look of every menu (the menu bar's
// menus and every context menu), on top of the Alt rule of NoAltMenuStyle.
//
// A menu is drawn on a light background with a tinted column on the left for
// check marks; the item under the pointer gets a framed highlight (a grayed
// item none); separators are thin lines that start right of the column; a
// checked item shows a framed box with a check mark in the column; a shortcut
// is right-aligned. A command item measures (text width + 70) x 22 pixels, a
// separator 8 pixels high. The menu bar keeps the button-face background and
// its items get the same framed highlight.
//
// Only menus and the menu bar are drawn here: everything else, and menu items
// drawn for other widgets (a combo box's list), goes to the base style.
//
// Install it once with QApplication::setStyle, which takes ownership; every
// menu then has the look, with no per-menu conversion. User-interface thread.
#pragma once

#include <QColor>

#include "ui/support/NoAltMenuStyle.h"

class QStyleOptionMenuItem;

namespace vantelsor::ui {

class OwnerDrawMenu : public NoAltMenuStyle {
    Q_OBJECT

  public:
    using NoAltMenuStyle::NoAltMenuStyle;

    static constexpr int separatorHeight = 8;
    static constexpr QColor backColour{252, 250, 249};
    static constexpr QColor textColour{0, 0, 0};
    static constexpr QColor selectedTextColour{0, 0, 0};
    static constexpr QColor columnColour{239, 237, 222};
    static constexpr QColor frameColour{49, 106, 197};
    static constexpr QColor highlightColour{193, 210, 238};
    static constexpr int columnWidth = 20;
    static constexpr int columnHeight = 20;

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

  private:
    void DrawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter) const;
    void DrawMenuBarItem(const QStyleOptionMenuItem& item, QPainter* painter) const;
    void DrawItemText(const QStyleOptionMenuItem& item, QPainter* painter) const;
    void DrawCheckMark(const QRect& item, QPainter* painter) const;
    void DrawIcon(const QStyleOptionMenuItem& item, QPainter* painter) const;
    void DrawSubmenuArrow(const QStyleOptionMenuItem& item, QPainter* painter) const;
};

}  // namespace vantelsor::ui
