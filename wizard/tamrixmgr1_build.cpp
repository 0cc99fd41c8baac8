// Writing the boot disk: the build sequence and the files it puts on the floppy.
#include "tamrixmgr1.h"

#include "ui_tamrixmgr1.h"

void TfrmTamrixWizard::btnCreateDisk1Click() { BuildDisk(); }

bool TfrmTamrixWizard::BuildDisk() { return false; }

bool TfrmTamrixWizard::WriteConfig() { return false; }

bool TfrmTamrixWizard::SaveList(const std::vector<std::string>& /*lines*/, const std::string& /*fileName*/) {
    return false;
}

bool TfrmTamrixWizard::WriteModuleList() { return false; }

bool TfrmTamrixWizard::WriteManifest() { return false; }

bool TfrmTamrixWizard::WritePackages() { return false; }
