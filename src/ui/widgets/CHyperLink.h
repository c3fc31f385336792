// A label that is a link. Its text is drawn in the link colour, in red while
// the pointer is over it and in the visited colour once its target has been
// opened; it is underlined only while the pointer is over it (or always, or
// never); the pointer over it is a hand and its tooltip is the target. A click
// opens the target with the desktop's URL handler; when that fails the user
// hears a beep and is told so in a warning box. The text is shown as plain
// text, never as markup. The label is as large as its text, so only the text
// is the link. User-interface thread; owned by its parent widget.
#pragma once

#include <QColor>
#include <QLabel>

namespace vantelsor::ui {

class CHyperLink : public QLabel {
    Q_OBJECT

  public:
    // An empty `url` makes the text the target; an empty text shows the target.
    explicit CHyperLink(const QString& text, const QString& url = {}, QWidget* parent = nullptr);

    static constexpr QColor linkColour{0, 0, 238};
    static constexpr QColor visitedColour{85, 26, 139};
    static constexpr QColor hoverColour{255, 0, 0};

    // The target; an empty `url` makes the text the target again.
    void SetURL(const QString& url);
    const QString& url() const { return url_; }

    void SetVisited(bool visited);
    bool visited() const { return visited_; }
    bool hovering() const { return hovering_; }

    // 1: always underlined, 0: never, -1: only while the pointer is over it.
    void SetUnderline(int mode);
    int underlineMode() const { return underlineMode_; }

  protected:
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void SetHovering(bool hovering);
    // Colour and underline for the current state.
    void ApplyLook();
    void Open();

    bool hovering_ = false;
    bool visited_ = false;
    bool pressed_ = false;
    int underlineMode_ = -1;
    QString url_;
};

}  // namespace vantelsor::ui
