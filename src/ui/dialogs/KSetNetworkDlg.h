// The device's network settings: MAC address (read-only), IP address, subnet
// mask and gateway, and the two ports (read-only). Read when the dialog opens
// and on "刷新"; "应用" checks the boxes in order and writes. The boxes show
// only what the device sent: they stay empty until a reply carries the
// configuration. While the dialog exists its handler is installed in the
// session (NetworkSettings). User-interface thread; the waits run through ReplyWait.
#pragma once

#include <QDialog>

#include "admin/NetworkSettings.h"

class QLineEdit;
class QPushButton;

namespace vantelsor::ui {

class CCheckEdit;
class CIPAddressCtrl;

class KSetNetworkDlg : public QDialog {
    Q_OBJECT

  public:
    KSetNetworkDlg(NetSession& session, const Timing& timing, QWidget* parent = nullptr);

    // The dialog's opening and "刷新".
    void Read();
    // "应用".
    void Apply();

    CCheckEdit* macEdit() const { return mac_; }
    CIPAddressCtrl* ipBox() const { return ip_; }
    CIPAddressCtrl* maskBox() const { return mask_; }
    CIPAddressCtrl* gatewayBox() const { return gateway_; }
    QLineEdit* tcpPortEdit() const { return tcpPort_; }
    QLineEdit* udpPortEdit() const { return udpPort_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* applyButton() const { return apply_; }

  private:
    void ShowConfig(const network::NetworkConfig& config);
    // Reports a failed check on its box; false then.
    bool Check(network::NetworkConfig* write);

    NetworkSettings settings_;
    // The MAC bytes and ports as last read: the MAC text parses over them, the
    // ports are written back as they are.
    network::NetworkConfig read_;
    CCheckEdit* mac_;
    CIPAddressCtrl* ip_;
    CIPAddressCtrl* mask_;
    CIPAddressCtrl* gateway_;
    QLineEdit* tcpPort_;
    QLineEdit* udpPort_;
    QPushButton* refresh_;
    QPushButton* apply_;
};

}  // namespace vantelsor::ui
