// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows drive A: is the system's own: the row names no target and there
// is no chooser.
#include "drive_row.h"

namespace tamrix::test {

void ChooseLongestDriveTarget(std::string&) {}
void WithDriveChooser(const std::function<void(QWidget*)>&) {}

}  // namespace tamrix::test
