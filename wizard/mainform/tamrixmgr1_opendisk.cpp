// SPDX-License-Identifier: GPL-3.0-or-later
// Open Disk: the settings of a disk this wizard made, read back from the
// disk in drive A: or from a floppy image file into the pages, to change and
// write again. A disk that cannot be read, or that another program made,
// changes nothing.
#include "mainform/tamrixmgr1.h"

#include "answers/diskanswers.h"
#include "pages/creatediskpage.h"
#include "platform/command.h"
#include "platform/platform.h"
#include "qt/qtfiledialog.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"

#include <QDir>

void TfrmTamrixWizard::btnOpenDiskClick() {
    // The buttons name what they open.
    const int where = tamrix::ShowMessageBox(
        this,
        {QStringLiteral("Open the disk in %1, or a floppy image file?").arg(FCreateDisk->DriveAName()),
         tamrix::ProgramCaption(),
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         {},
         {{QMessageBox::Yes, QStringLiteral("Disk in Drive A:")}, {QMessageBox::No, QStringLiteral("Image File...")}}});
    tamrix::TDiskRead disk;
    QString named;
    if (where == QMessageBox::Yes) {
        disk = tamrix::ReadDriveAFiles(FCreateDisk->DriveA());
        named = QStringLiteral("The disk in ") + FCreateDisk->DriveAName();
    } else if (where == QMessageBox::No) {
        const QString path = QDir::toNativeSeparators(
            tamrix::AskOpenFileName(this, {QStringLiteral("Open Disk"), tamrix::DocumentsFolder(),
                                           QStringLiteral("Floppy images (*.img *.ima *.vfd);;All files (*)")}));
        if (path.isEmpty()) return;
        named = QStringLiteral("\"%1\"").arg(path);
        const std::optional<std::string> image = tamrix::ProgramFormOf(tamrix::Bytes(path));
        if (!image) {
            MessageBox(named + QStringLiteral(" cannot be opened: its name holds a backslash."),
                       tamrix::ProgramCaption(), QMessageBox::Warning);
            return;
        }
        disk = tamrix::ReadImageFiles(*image);
    } else {
        return;
    }

    tamrix::TDiskAnswers answers;
    std::string message;
    if (!tamrix::AnswersOfDisk(disk, *ModuleConf, answers, message)) {
        MessageBox(named + QStringLiteral(" cannot be opened. ") + tamrix::Text(message), tamrix::ProgramCaption(),
                   QMessageBox::Warning);
        return;
    }
    if (const std::optional<std::string> outgrown = AnswersOutgrowBoxes(answers.Typed)) {
        MessageBox(named + QStringLiteral(" cannot be opened. ") + tamrix::Text(*outgrown), tamrix::ProgramCaption(),
                   QMessageBox::Warning);
        return;
    }
    ShowAnswers(answers.Typed, answers.Checked);
    MessageBox(named + QStringLiteral(" was made by this wizard; its settings are in the pages now."),
               tamrix::ProgramCaption(), QMessageBox::Information);
}
