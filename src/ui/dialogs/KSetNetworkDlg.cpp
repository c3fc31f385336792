/*
 * Reads and writes the device's network settings through a NetworkSettings member. Read fetches
 * the configuration under ReplyWait, and only when MessageBox::Outcome passes does ShowConfig fill
 * the boxes and keep a copy in read_. Apply has Check build the configuration to write: it starts
 * from read_, lets rules::CheckNetwork parse the MAC text and takes the three addresses from their
 * controls. The result is then sent under ReplyWait. A failed check shows its message and moves
 * the focus to the field it names.
 */
#include "ui/dialogs/KSetNetworkDlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/AdminRules.h"
#include "res/Strings.h"
#include "ui/dialogs/DialogParts.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Text.h"
#include "ui/widgets/CCheckEdit.h"
#include "ui/widgets/CIPAddressCtrl.h"

namespace vantelsor::ui {

KSetNetworkDlg::KSetNetworkDlg(NetSession& session, const Timing& timing, QWidget* parent)
    : QDialog(parent), settings_(session, timing) {
    setWindowTitle(Text(res::kNetworkTitle));
    mac_ = new CCheckEdit(this);
    // The allowed characters are the hex digits in either case and the hyphen, the characters
    // FormatMac text is checked against.
    mac_->AddRange(u'0', u'9');
    mac_->AddRange(u'a', u'f');
    mac_->AddRange(u'A', u'F');
    mac_->AddRange(u'-', u'-');
    mac_->setReadOnly(true);
    ip_ = new CIPAddressCtrl(this);
    mask_ = new CIPAddressCtrl(this);
    gateway_ = new CIPAddressCtrl(this);
    tcpPort_ = new QLineEdit(this);
    tcpPort_->setReadOnly(true);
    udpPort_ = new QLineEdit(this);
    udpPort_->setReadOnly(true);

    auto* form = new QFormLayout;
    form->addRow(Text(res::kMacLabel), mac_);
    form->addRow(Text(res::kIpAddressLabel), ip_);
    form->addRow(Text(res::kSubnetMaskLabel), mask_);
    form->addRow(Text(res::kGatewayLabel), gateway_);
    form->addRow(Text(res::kTcpPortLabel), tcpPort_);
    form->addRow(Text(res::kUdpPortLabel), udpPort_);

    refresh_ = Button(this, res::kButtonRefresh);
    apply_ = Button(this, res::kButtonApply, true);
    connect(refresh_, &QPushButton::clicked, this, &KSetNetworkDlg::Read);
    connect(apply_, &QPushButton::clicked, this, &KSetNetworkDlg::Apply);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ButtonsAndClose(this, {refresh_, apply_}));
}

void KSetNetworkDlg::Read() {
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = settings_.Read(); });
    // When Outcome returns false the boxes keep whatever they showed before, and read_ is not
    // replaced.
    if (MessageBox::Outcome(this, o)) ShowConfig(settings_.config());
}

void KSetNetworkDlg::ShowConfig(const network::NetworkConfig& config) {
    read_ = config;
    mac_->setText(QString::fromStdString(rules::FormatMac(config.mac)));
    ip_->SetAddress(config.ipAddress);
    mask_->SetAddress(config.subnetMask);
    gateway_->SetAddress(config.gateway);
    tcpPort_->setText(QString::number(config.tcpPort));
    udpPort_->setText(QString::number(config.udpPort));
}

bool KSetNetworkDlg::Check(network::NetworkConfig* write) {
    // The input holds the MAC text and the three addresses. The write copy then starts from read_,
    // so the ports go back exactly as last read.
    const rules::NetworkInput input{mac_->text().toStdString(), ip_->Address(), mask_->Address(),
                                    gateway_->Address()};
    *write = read_;
    rules::NetworkField failed = rules::NetworkField::kNone;
    // An empty message means every field passed. Otherwise the message is shown and failed names
    // the field to focus. The MAC bytes are parsed into write->mac.
    const std::string m = rules::CheckNetwork(input, &write->mac, &failed);
    if (m.empty()) {
        // The three addresses are dereferenced only on this path, after the check passed.
        write->ipAddress = *input.ipAddress;
        write->subnetMask = *input.subnetMask;
        write->gateway = *input.gateway;
        return true;
    }
    MessageBox::Show(this, BoxKind::kError, QString::fromStdString(m));
    switch (failed) {
        case rules::NetworkField::kMac:
            // The MAC edit gets FocusAndSelect; the address controls below only take the focus.
            FocusAndSelect(mac_);
            break;
        case rules::NetworkField::kIpAddress:
            ip_->setFocus(Qt::OtherFocusReason);
            break;
        case rules::NetworkField::kSubnetMask:
            mask_->setFocus(Qt::OtherFocusReason);
            break;
        case rules::NetworkField::kGateway:
            gateway_->setFocus(Qt::OtherFocusReason);
            break;
        // No field is named: the message is shown, but the focus stays where it was.
        case rules::NetworkField::kNone:
            break;
    }
    return false;
}

void KSetNetworkDlg::Apply() {
    network::NetworkConfig write;
    // A failed check returns before anything is sent to the device.
    if (!Check(&write)) return;
    AdminOutcome o = AdminOutcome::kNoAnswer;
    ReplyWait::Run([&] { o = settings_.Write(write); });
    // Only a time-out is reported; the boxes keep what was typed.
    MessageBox::Outcome(this, o);
}

}  // namespace vantelsor::ui
