// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/buildinput.h"

namespace tamrix {

// Copies the checked answers and the places into one input; Packages stays empty and DryRun false
// until the caller sets them.
TBuildInput BuildInputOf(const TCheckedAnswers& checked, const TBuildPlaces& places) {
    TBuildInput input;
    input.Config = checked.Config;
    input.Modules = checked.Modules;
    input.Card1Index = checked.Card1Index;
    input.Card2Index = checked.Card2Index;
    input.AppDir = places.AppDir;
    input.TempDir = places.TempDir;
    input.Drive = places.Drive;
    return input;
}

}  // namespace tamrix
