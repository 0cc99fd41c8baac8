// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/answerboxes.h"

QString BoxOf(tamrix::TAnswerField field) {
    using F = tamrix::TAnswerField;
    // Every answer has its case, so that the compiler names one left out.
    switch (field) {
        case F::LocalIP: return QStringLiteral("edtLocalIP");
        case F::LocalNetmask: return QStringLiteral("edtLocalNetmask");
        case F::AdminPassword: return QStringLiteral("edtRootPass1");
        case F::AdminConfirm: return QStringLiteral("edtRootPass2");
        case F::SyslogServer: return QStringLiteral("edtSyslogServer");
        case F::DhcpNeedHostname: return QStringLiteral("cbNeedHostname");
        case F::DhcpHostName: return QStringLiteral("edtDHCPHostName");
        case F::StaticIP: return QStringLiteral("edtStaticIP");
        case F::StaticNetMask: return QStringLiteral("edtNetMask");
        case F::StaticGateway: return QStringLiteral("edtGateway");
        case F::StaticPrimaryDNS: return QStringLiteral("edtStaticPrimaryDNS");
        case F::StaticSecondaryDNS: return QStringLiteral("edtStaticSecondaryDNS");
        case F::StaticHostName: return QStringLiteral("edtStaticHostname");
        case F::StaticDomainName: return QStringLiteral("edtStaticDomainName");
        case F::PPPoEUserName: return QStringLiteral("edtPPPoEUsername");
        case F::PPPoEPassword: return QStringLiteral("edtPPPoEPasswd1");
        case F::PPPoEConfirm: return QStringLiteral("edtPPPoEPasswd2");
        case F::PPPoEPrimaryDNS: return QStringLiteral("edtPPPoEPrimaryDNS");
        case F::PPPoESecondaryDNS: return QStringLiteral("edtPPPoESecondaryDNS");
        case F::PPPoEHostName: return QStringLiteral("edtPPPoEHostname");
        case F::PPPoEDomainName: return QStringLiteral("edtPPPoEDomainName");
        case F::DialupUserName: return QStringLiteral("edtPPPUserName");
        case F::DialupPassword: return QStringLiteral("edtPPPPassword");
        case F::DialupConfirm: return QStringLiteral("edtPPPPassConfirm");
        case F::DialupPhoneNumber: return QStringLiteral("edtPPPPhoneNum");
        case F::DialupModemPort: return QStringLiteral("cbPPPModemPort");
        case F::DialupDeviceName: return QStringLiteral("edtPPPDeviceName");
        case F::DialupInitString: return QStringLiteral("edtModemInitStr");
        case F::DialupDialOnDemand: return QStringLiteral("cbPPPDialOnDemand");
        case F::DialupTimeout: return QStringLiteral("edtPPPTimeout");
        case F::DialupPrimaryDNS: return QStringLiteral("edtPPPPrimaryDNS");
        case F::DialupSecondaryDNS: return QStringLiteral("edtPPPSecondaryDNS");
        case F::DialupHostName: return QStringLiteral("edtPPPHostName");
        case F::DialupDomainName: return QStringLiteral("edtPPPDomainName");
        case F::DHCPServer: return QStringLiteral("cbDHCPServer");
        case F::DhcpPoolSize: return QStringLiteral("edtDHCPPoolSize");
        case F::Card1Driver: return QStringLiteral("cbCardType1");
        case F::Card1IOAddress: return QStringLiteral("edtCardAddr1");
        case F::Card1IRQ: return QStringLiteral("edtCardIRQ1");
        case F::Card2Driver: return QStringLiteral("cbCardType2");
        case F::Card2IOAddress: return QStringLiteral("edtCardAddr2");
        case F::Card2IRQ: return QStringLiteral("edtCardIRQ2");
    }
    return QString();
}
