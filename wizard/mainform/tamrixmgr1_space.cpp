// SPDX-License-Identifier: GPL-3.0-or-later
// The line under the cards that tells how full the floppy would be with the
// drivers chosen so far: a figure of every page's answers.
#include "mainform/tamrixmgr1.h"

#include "pages/netcardspage.h"
#include "pipeline/buildinput.h"
#include "pipeline/buildtexts.h"
#include "pipeline/floppyspace.h"
#include "qt/qttext.h"
#include "startup/folderfiles.h"

void TfrmTamrixWizard::UpdateFloppySpace() {
    // The drivers as the boxes hold them now, each with its dependency; a
    // name the catalogue does not know has none.
    const tamrix::TBuildInput input = BuildInput();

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
        FNetCards->ShowFloppySpace(QString());
        return;
    }
    const tamrix::TBuildSpace space = tamrix::EstimateFloppySpace(input, *FBaseVolume);
    FNetCards->ShowFloppySpace(tamrix::Text(tamrix::buildtext::FloppySpaceText(space.UsedKB, space.TotalKB, true)));
}
