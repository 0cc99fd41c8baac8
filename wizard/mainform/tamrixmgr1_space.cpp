// SPDX-License-Identifier: GPL-3.0-or-later
// The line under the cards that tells how full the floppy would be with the
// drivers chosen so far.
#include "mainform/tamrixmgr1.h"

#include "catalogue/netmods.h"
#include "mainform/tamrixmgr1_ui.h"
#include "pipeline/buildpipeline.h"
#include "pipeline/floppyspace.h"
#include "platform/platform.h"
#include "startup/folderfiles.h"
#include "text/parse.h"

#include <utility>

void TfrmTamrixWizard::UpdateFloppySpace() {
    tamrix::TBuildInput input = PagesInput();
    // The boxes hold what is typed, as the page's Next button will read it;
    // a name the catalogue does not know has no dependency.
    for (auto [card, depends] : {std::pair{&input.Modules.Card1, &input.Modules.Card1Depends},
                                 std::pair{&input.Modules.Card2, &input.Modules.Card2Depends}}) {
        card->Driver = tamrix::LowerCase(tamrix::Trim(card->Driver));
        *depends = ModuleConf ? ModuleConf->DependsOf(ModuleConf->IndexOf(card->Driver)) : std::string();
    }

    // The volume is read once, and again only when the base image has been replaced.
    const std::string image = FAppDir + tamrix::kBaseImageFile;
    const std::optional<tamrix::FileInfo> info = tamrix::CurrentPlatform().FileLookup(image);
    const auto same = [](const tamrix::FileInfo& a, const tamrix::FileInfo& b) {
        return a.Length == b.Length && a.LastWriteUnix == b.LastWriteUnix;
    };
    if (!FAppDir.empty() && (!info || !FBaseImageRead || !same(*info, *FBaseImageRead))) {
        FBaseVolume = info ? tamrix::ReadFatVolume(image) : std::nullopt;
        FBaseImageRead = info;
    }
    if (!FBaseVolume) {
        ui->lblFloppySpace->clear();
        return;
    }
    const tamrix::TFloppyUse use = tamrix::EstimateFloppyUse(input, *FBaseVolume);
    ui->lblFloppySpace->setText(
        QStringLiteral("Floppy space: about %1 KB of %2 KB used").arg(use.UsedKB).arg(use.TotalKB));
}
