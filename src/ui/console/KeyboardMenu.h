// The 键盘 menu: the key combinations of the shared table (sent with the
// keyboard path's pacing), the release of every key the target believes held,
// paste as keystrokes, and the choice of the target's keyboard layout, kept in
// config.ini.
//
// User-interface thread; owned by the main window.
#pragma once

#include <QObject>
#include <memory>
#include <string>

class QMenu;
class QMenuBar;
class QWidget;

namespace vantelsor {
class SettingsStore;
struct SessionInfo;
}  // namespace vantelsor

namespace vantelsor::ui {

class CVantelsorView;
class PasteRun;

class KeyboardMenu : public QObject {
    Q_OBJECT

  public:
    // `view` and `info` must outlive this object.
    KeyboardMenu(CVantelsorView* view, SessionInfo* info, QWidget* window);
    ~KeyboardMenu() override;

    // Adds the menu to `bar`.
    QMenu* Build(QMenuBar* bar);
    // Where the layout choice and the key pause are kept; null (the default)
    // keeps nothing: US, 10 ms. Reads the saved layout. It must outlive this object.
    void SetSettings(SettingsStore* settings);

    // 粘贴为按键: the clipboard's text, checked whole against the layout first.
    void PasteClipboard();
    const std::string& layout() const { return layout_; }
    PasteRun* pasteRun() const { return paste_.get(); }

  private:
    void BuildLayoutMenu(QMenu* menu);

    CVantelsorView* view_;
    SessionInfo* info_;
    SettingsStore* settings_ = nullptr;
    QMenu* layouts_ = nullptr;
    QWidget* window_;
    std::string layout_ = "us";
    std::unique_ptr<PasteRun> paste_;
};

}  // namespace vantelsor::ui
