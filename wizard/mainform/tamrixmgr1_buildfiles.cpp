// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk build is given: the answers as the pages hold them, the
// chosen drivers with their dependencies, and the working folders.
#include "mainform/tamrixmgr1.h"

#include "answers/answersfile.h"
#include "catalogue/netmods.h"
#include "pages/creatediskpage.h"
#include "pages/netcardspage.h"
#include "pipeline/buildinput.h"

namespace {

std::string DependsOf(std::int32_t index) { return ModuleConf ? ModuleConf->DependsOf(index) : std::string(); }

}  // namespace

tamrix::TBuildInput TfrmTamrixWizard::PagesInput() const {
    const tamrix::TAnswers answers = ReadPages();
    tamrix::TBuildInput input;
    input.Config = answers.Config;
    input.Modules.Card1 = answers.Card1;
    input.Modules.Card2 = answers.Card2;
    input.Modules.Dialup = answers.Config.InetType == tamrix::TInetType::Dialup;
    input.Modules.PPP = tamrix::NeedsPPP(answers.Config.InetType);
    if (FNetCards) {
        input.Card1Index = FNetCards->Card1Index();
        input.Card2Index = FNetCards->Card2Index();
    }
    // The package list is the connection type's, as for a new disk: an opened disk's never passes through.
    input.AppDir = FAppDir;
    input.TempDir = FTempDir;
    if (FCreateDisk) input.Drive = FCreateDisk->DriveA();
    return input;
}

tamrix::TBuildInput TfrmTamrixWizard::BuildInput() {
    tamrix::TBuildInput input = PagesInput();
    FCard1Depends = DependsOf(input.Card1Index);
    // Without a second card its dependency stays as an earlier build left it.
    if (!input.Modules.Dialup) FCard2Depends = DependsOf(input.Card2Index);
    input.Modules.Card1Depends = FCard1Depends;
    input.Modules.Card2Depends = FCard2Depends;
    return input;
}
