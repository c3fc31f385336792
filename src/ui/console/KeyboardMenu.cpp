/*
 * Builds the Keyboard menu over the view's input forwarder. It has one action for each key
 * combination in the table, a release-all-keys action, paste as keystrokes, and a submenu of
 * target layouts. The chosen layout is kept in layout_ and in the settings store. PasteClipboard
 * turns the clipboard's text into a typing plan for that layout and runs it as a PasteRun at the
 * configured key delay.
 */
#include "ui/console/KeyboardMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

#include "input/InputForwarder.h"
#include "input/InputTiming.h"
#include "input/KeyCombinations.h"
#include "input/KeyboardLayout.h"
#include "input/TextTyping.h"
#include "res/Strings.h"
#include "session/SessionInfo.h"
#include "settings/SettingsStore.h"
#include "ui/console/CVantelsorView.h"
#include "ui/console/PasteRun.h"
#include "ui/support/MessageBox.h"
#include "ui/support/Text.h"

namespace vantelsor::ui {

KeyboardMenu::KeyboardMenu(CVantelsorView* view, SessionInfo* info, QWidget* window)
    : QObject(window), view_(view), info_(info), window_(window) {}

KeyboardMenu::~KeyboardMenu() = default;

QMenu* KeyboardMenu::Build(QMenuBar* bar) {
    QMenu* menu = bar->addMenu(Text(res::kMenuKeyboard));
    menu->setObjectName(QStringLiteral("keyboardMenu"));
    // The actions keep a reference to the view's forwarder, so the view must outlive this menu.
    InputForwarder& keys = view_->input().forwarder();
    for (const input::KeyCombination& c : input::KeyCombinations()) {
        QAction* a = menu->addAction(QString::fromLatin1(c.shown));
        a->setObjectName(QStringLiteral("keys:") + QString::fromLatin1(c.name));
        connect(a, &QAction::triggered, this, [&keys, &c] { keys.SendCombination(c.keys); });
    }
    menu->addSeparator();
    QAction* release = menu->addAction(Text(res::kMenuReleaseAllKeys));
    release->setObjectName(QStringLiteral("releaseAllKeys"));
    release->setStatusTip(Text(res::kPromptReleaseAllKeys));
    connect(release, &QAction::triggered, this, [&keys] { keys.SendReleaseAll(); });
    menu->addSeparator();
    QAction* paste = menu->addAction(Text(res::kMenuPasteAsKeys));
    paste->setObjectName(QStringLiteral("pasteAsKeys"));
    paste->setStatusTip(Text(res::kPromptPasteAsKeys));
    connect(paste, &QAction::triggered, this, &KeyboardMenu::PasteClipboard);
    BuildLayoutMenu(menu);
    return menu;
}

void KeyboardMenu::SetSettings(SettingsStore* settings) {
    settings_ = settings;
    // Without a store the layout is "us". A stored name that is not in the table also falls back
    // to "us", so the lookup in PasteClipboard always finds a layout.
    layout_ = settings_ ? settings_->GetTargetLayout() : "us";
    if (!input::FindKeyboardLayout(layout_)) layout_ = "us";
    // If the menu is not built yet, its check marks come from layout_ when BuildLayoutMenu runs.
    // So SetSettings may come before or after Build.
    if (!layouts_) return;
    for (QAction* a : layouts_->actions()) a->setChecked(a->text().toStdString() == layout_);
}

void KeyboardMenu::BuildLayoutMenu(QMenu* menu) {
    QMenu* layouts = layouts_ = menu->addMenu(Text(res::kMenuTargetLayout));
    layouts->setObjectName(QStringLiteral("targetLayout"));
    // An action group is exclusive by default, so exactly one layout can be checked at a time.
    auto* group = new QActionGroup(layouts);
    for (const input::KeyboardLayout& l : input::KeyboardLayouts()) {
        const std::string name(l.name);
        QAction* a = layouts->addAction(QString::fromStdString(name));
        a->setObjectName(QStringLiteral("layout:") + QString::fromStdString(name));
        a->setCheckable(true);
        a->setChecked(name == layout_);
        group->addAction(a);
        // The name is captured by value, and only names from the layout table can reach layout_
        // this way.
        connect(a, &QAction::triggered, this, [this, name] {
            layout_ = name;
            if (settings_) settings_->SetTargetLayout(name);
        });
    }
}

void KeyboardMenu::PasteClipboard() {
    // While a paste is still typing, another request is ignored rather than started on top of it.
    if (paste_ && paste_->running()) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) {
        MessageBox::Error(window_, res::kPasteEmpty);
        return;
    }
    // Control must be held to type: the empty-clipboard check comes first, then this one.
    if (!info_->hasControlRight) {
        MessageBox::Error(window_, res::kPasteNeedsControl);
        return;
    }
    const input::KeyboardLayout& layout = *input::FindKeyboardLayout(layout_);
    input::TypingPlan plan = input::PlanTyping(layout, text.toStdString());
    // Nothing is sent if any character cannot be typed on the layout; the message lists those
    // characters.
    if (!plan.ok()) {
        const std::string list = input::CharacterList(plan.untypable);
        MessageBox::Show(window_, BoxKind::kError,
                         QString::asprintf(res::kPasteUntypable, layout_.c_str(), list.c_str()));
        return;
    }
    // Without a store, the default typing delay from the input timing is used.
    const int delay = settings_ ? settings_->GetKeyDelay() : static_cast<int>(kTypingKeyDelayMs);
    // A new run replaces the previous one, which had already finished by the check above.
    paste_ = std::make_unique<PasteRun>(view_->input().forwarder(), std::move(plan), delay,
                                        window_);
    paste_->Start();
}

}  // namespace vantelsor::ui
