// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk build is given: the answers the pages hold, completed by
// the one check of both faces as the pages leave them, and the places the
// build works in.
#include "mainform/tamrixmgr1.h"

#include "answers/answersfile.h"
#include "pages/creatediskpage.h"
#include "pipeline/buildinput.h"

tamrix::TBuildInput TfrmTamrixWizard::BuildInput() const {
    tamrix::TCheckedAnswers checked;
    tamrix::TAnswersError error;
    // The pages held their answers to their checks as they were left; none is refused here.
    tamrix::CheckAnswers(ReadPages(), *ModuleConf, checked, error, tamrix::TAnswersFrom::Pages);
    return tamrix::BuildInputOf(checked, {FAppDir, FTempDir, FCreateDisk ? FCreateDisk->DriveA() : tamrix::kDriveA});
}
