// SPDX-License-Identifier: GPL-3.0-or-later
// The drive A: row of the window and its chooser as the system under test has
// them: posix/ or win32/, chosen by CMake as the window's own rows are.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace tamrix::test {

// A drive A: target longer than the row, where the row names one, as the
// form's drive value `driveA`.
void ChooseLongestDriveTarget(std::string& driveA);
// Shows the drive A: chooser with a kernel floppy drive and a USB one and
// hands it to `visit`; nothing where the window has no chooser.
void WithDriveChooser(const std::function<void(QWidget*)>& visit);

}  // namespace tamrix::test
