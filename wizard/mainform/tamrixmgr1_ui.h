// SPDX-License-Identifier: GPL-3.0-or-later
// The main form's controls, under the names of its Designer forms: the
// frame with the first page, and each later page in a form of its own. The
// frame is built with the window; the later pages are built together, right
// after the window first paints or when something needs them first. Until
// then their pointers are null.
#pragma once

#include "ui_creatediskpage.h"
#include "ui_dhcpdpage.h"
#include "ui_finishedpage.h"
#include "ui_inettypepage.h"
#include "ui_localconfigpage.h"
#include "ui_loggingpage.h"
#include "ui_netcardspage.h"
#include "ui_rootpasspage.h"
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
