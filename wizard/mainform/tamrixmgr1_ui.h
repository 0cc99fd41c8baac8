// SPDX-License-Identifier: GPL-3.0-or-later
// The main form's controls, under the names of its Designer forms: the
// frame with the first page, and each later page in a form of its own. The
// frame is built with the window; the later pages are built together, right
// after the window first paints or when something needs them first. Until
// then their pointers are null.
#pragma once

#include "ui_createdisk.h"
#include "ui_dhcpd.h"
#include "ui_finished.h"
#include "ui_inettype.h"
#include "ui_localconfig.h"
#include "ui_logging.h"
#include "ui_netcards.h"
#include "ui_rootpass.h"
#include "ui_tamrixmgr1.h"

struct TfrmTamrixWizardUi : Ui::TfrmTamrixWizard,
                            Ui::LocalConfigPage,
                            Ui::RootPassPage,
                            Ui::LoggingPage,
                            Ui::InetTypePage,
                            Ui::DHCPdPage,
                            Ui::NetCardsPage,
                            Ui::CreateDiskPage,
                            Ui::FinishedPage {
    // The later pages themselves, in the order the notebook shows them.
    QWidget* LocalConfig = nullptr;
    QWidget* RootPass = nullptr;
    QWidget* Logging = nullptr;
    QWidget* InetType = nullptr;
    QWidget* DHCPd = nullptr;
    QWidget* NetCards = nullptr;
    QWidget* CreateDisk = nullptr;
    QWidget* Finished = nullptr;
};
