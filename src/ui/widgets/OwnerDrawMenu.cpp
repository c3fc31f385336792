#include "ui/widgets/OwnerDrawMenu.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <array>

namespace vantelsor::ui {
namespace {

// Base width of an item beside its text, before the column is added.
constexpr int kTextMargin = 50;
// Base height of an item, before the column's height is added.
constexpr int kItemHeight = 2;
// Gap between the column and the text.
constexpr int kTextIndent = 10;
// The separator line.
constexpr QColor kSeparatorColour{197, 194, 184};
// Width of the menu's outline.
constexpr int kPanelWidth = 1;

// The check mark: seven vertical strokes of three pixels, as (x, top y) from
// the check box's top-left corner.
constexpr std::array<std::pair<int, int>, 7> kCheckStrokes{
    {{7, 9}, {8, 10}, {9, 11}, {10, 10}, {11, 9}, {12, 8}, {13, 7}}};
constexpr int kStrokeLength = 3;

bool IsMenu(const QWidget* widget) {
    return qobject_cast<const QMenu*>(widget) != nullptr;
}

bool IsMenuBar(const QWidget* widget) {
    return qobject_cast<const QMenuBar*>(widget) != nullptr;
}

// A one-pixel frame of `frame` around a fill of `fill`, over all of `r`.
void FramedRect(QPainter* painter, const QRect& r, const QColor& frame, const QColor& fill) {
    painter->fillRect(r, frame);
    painter->fillRect(r.adjusted(1, 1, -1, -1), fill);
}

bool Highlighted(const QStyleOptionMenuItem& item) {
    return (item.state & QStyle::State_Selected) && (item.state & QStyle::State_Enabled);
}

QColor TextColourOf(const QStyleOptionMenuItem& item) {
    if (!(item.state & QStyle::State_Enabled))
        return item.palette.color(QPalette::Disabled, QPalette::Text);
    if (item.state & QStyle::State_Selected) return OwnerDrawMenu::selectedTextColour;
    return OwnerDrawMenu::textColour;
}

// The mnemonic is always shown as an underlined letter, as the menus are drawn
// the same whether they were opened by the keyboard or the mouse.
constexpr int kTextFlags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;

}  // namespace

void OwnerDrawMenu::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (item && element == CE_MenuItem && IsMenu(widget)) {
        DrawMenuItem(*item, painter);
    } else if (item && element == CE_MenuBarItem && IsMenuBar(widget)) {
        DrawMenuBarItem(*item, painter);
    } else {
        NoAltMenuStyle::drawControl(element, option, painter, widget);
    }
}

void OwnerDrawMenu::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == PE_PanelMenu && IsMenu(widget)) {
        painter->fillRect(option->rect, backColour);
    } else if (element == PE_FrameMenu && IsMenu(widget)) {
        // The outline in the button-shadow colour, as flat menus have it.
        painter->save();
        painter->setPen(option->palette.color(QPalette::Dark));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
    } else {
        NoAltMenuStyle::drawPrimitive(element, option, painter, widget);
    }
}

QSize OwnerDrawMenu::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& contentsSize, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || !IsMenu(widget))
        return NoAltMenuStyle::sizeFromContents(type, option, contentsSize, widget);
    // A separator has no width of its own; one pixel, as the menu leaves out
    // an item of no width.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) return {1, separatorHeight};
    // The menu adds the width of the shortcut column to the text measured here.
    return {contentsSize.width() + kTextMargin + columnWidth, kItemHeight + columnHeight};
}

int OwnerDrawMenu::pixelMetric(PixelMetric metric, const QStyleOption* option,
                               const QWidget* widget) const {
    switch (metric) {
        case PM_MenuPanelWidth:
            return kPanelWidth;
        case PM_MenuHMargin:
        case PM_MenuVMargin:
            return 0;
        default:
            return NoAltMenuStyle::pixelMetric(metric, option, widget);
    }
}

int OwnerDrawMenu::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                             QStyleHintReturn* returnData) const {
    // The pointer and the arrow keys may rest on a grayed item; it shows no
    // highlight, and choosing it does nothing.
    if (hint == SH_Menu_AllowActiveAndDisabled) return 1;
    return NoAltMenuStyle::styleHint(hint, option, widget, returnData);
}

void OwnerDrawMenu::DrawMenuItem(const QStyleOptionMenuItem& item, QPainter* painter) const {
    const QRect& r = item.rect;
    painter->save();
    painter->fillRect(r, backColour);
    painter->fillRect(QRect(r.left(), r.top(), columnWidth + 2, r.height()), columnColour);
    if (item.menuItemType == QStyleOptionMenuItem::Separator) {
        // One pixel high, from where the text starts to the right edge, just
        // above the middle.
        const int left = r.left() + columnWidth + kTextIndent;
        const int middle = r.top() + r.height() / 2;
        painter->fillRect(QRect(left, middle - 1, r.right() - left + 1, 1), kSeparatorColour);
        painter->restore();
        return;
    }
    if (Highlighted(item)) FramedRect(painter, r, frameColour, highlightColour);
    DrawItemText(item, painter);
    if (item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked) {
        DrawCheckMark(r, painter);
    } else if (!item.icon.isNull()) {
        DrawIcon(item, painter);
    }
    if (item.menuItemType == QStyleOptionMenuItem::SubMenu) DrawSubmenuArrow(item, painter);
    painter->restore();
}

void OwnerDrawMenu::DrawItemText(const QStyleOptionMenuItem& item, QPainter* painter) const {
    const QRect& r = item.rect;
    QRect text(r.left() + columnWidth + kTextIndent, r.top(), r.width() - columnWidth - kTextIndent,
               r.height());
    painter->setFont(item.font);
    painter->setPen(TextColourOf(item));
    const qsizetype firstTab = item.text.indexOf(u'\t');
    if (firstTab < 0) {
        painter->drawText(text, Qt::AlignLeft | kTextFlags, item.text);
        return;
    }
    // The shortcut ends a column's width short of the right edge.
    text.setRight(r.right() - columnWidth);
    painter->drawText(text, Qt::AlignLeft | kTextFlags, item.text.left(firstTab));
    const qsizetype lastTab = item.text.lastIndexOf(u'\t');
    painter->drawText(text, Qt::AlignRight | kTextFlags, item.text.mid(lastTab + 1));
}

void OwnerDrawMenu::DrawCheckMark(const QRect& item, QPainter* painter) const {
    const QRect box(item.left() + 1, item.top() + 1, columnWidth, columnHeight);
    FramedRect(painter, box, frameColour, highlightColour);
    for (const auto& [x, y] : kCheckStrokes)
        painter->fillRect(QRect(box.left() + x, box.top() + y, 1, kStrokeLength), textColour);
}

void OwnerDrawMenu::DrawIcon(const QStyleOptionMenuItem& item, QPainter* painter) const {
    // In the column, where the check box would be.
    const QRect box(item.rect.left() + 1, item.rect.top() + 1, columnWidth, columnHeight);
    const int side = pixelMetric(PM_SmallIconSize, &item);
    QRect icon(0, 0, side, side);
    icon.moveCenter(box.center());
    const QIcon::Mode mode = (item.state & State_Enabled) ? QIcon::Normal : QIcon::Disabled;
    item.icon.paint(painter, icon, Qt::AlignCenter, mode);
}

void OwnerDrawMenu::DrawSubmenuArrow(const QStyleOptionMenuItem& item, QPainter* painter) const {
    QStyleOptionMenuItem arrow = item;
    arrow.rect = QRect(item.rect.right() - columnWidth + 1, item.rect.top(), columnWidth,
                       item.rect.height());
    arrow.palette.setColor(QPalette::ButtonText, TextColourOf(item));
    proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter);
}

void OwnerDrawMenu::DrawMenuBarItem(const QStyleOptionMenuItem& item, QPainter* painter) const {
    painter->save();
    painter->fillRect(item.rect, item.palette.color(QPalette::Button));
    if (Highlighted(item)) FramedRect(painter, item.rect, frameColour, highlightColour);
    painter->setFont(item.font);
    painter->setPen(TextColourOf(item));
    painter->drawText(item.rect, Qt::AlignCenter | kTextFlags, item.text);
    painter->restore();
}

}  // namespace vantelsor::ui
