// An IPv4 address box of four fields, 0..255 each. Typing a dot (or a space)
// moves on to the next field, a third digit moves on by itself, a value above
// 255 becomes 255 with a beep, and Backspace in an empty field goes back to the
// previous one. It tells a blank box (every field empty) from a partly filled
// one, which counts as an address with its empty fields read as 0.
// User-interface thread.
#pragma once

#include <QFrame>
#include <array>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace vantelsor::ui {

class CIPAddressCtrl : public QFrame {
    Q_OBJECT

  public:
    static constexpr int kFields = 4;

    explicit CIPAddressCtrl(QWidget* parent = nullptr);

    // Fills every field; the address is in host order (the first field is the top byte).
    void SetAddress(uint32_t address);
    void Clear();
    // How many fields hold a value.
    int FilledFields() const;
    bool IsBlank() const { return FilledFields() == 0; }
    // Nothing for a blank box.
    std::optional<uint32_t> Address() const;

    QLineEdit* field(int i) const { return fields_[i]; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int IndexOf(QObject* watched) const;
    void OnEdited(int index);
    void MoveTo(int index, bool selectAll);

    std::array<QLineEdit*, kFields> fields_{};
};

}  // namespace vantelsor::ui
