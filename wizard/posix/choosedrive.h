// SPDX-License-Identifier: GPL-3.0-or-later
// The drive A: chooser (not on Windows): the floppy drives found, or an
// image file. A choice is taken only when the write would take it.
#pragma once

#include <QDialog>
#include <QFileSystemWatcher>
#include <QString>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "floppy/floppydrives.h"

namespace Ui {
class TfrmChooseDrive;
}

class TfrmChooseDrive : public QDialog {
    Q_OBJECT

public:
    // Asks for an image file to write, starting at a path; empty when the user cancels.
    using ImageFileQuestion = std::function<QString(QWidget* parent, const QString& start)>;

    // current: the target chosen now. imageFile: the base image the build
    // writes (a program path), which a choice must be able to take. root:
    // where the drives are looked up (a folder holding sys/block and
    // run/udev/data).
    TfrmChooseDrive(const std::string& current, const std::string& imageFile, const std::string& root = "/",
                    QWidget* parent = nullptr);
    ~TfrmChooseDrive() override;

    // The target taken with OK or an image file; empty until then.
    const std::string& Chosen() const { return FChosen; }
    const std::vector<tamrix::TFloppyDrive>& Drives() const { return FDrives; }

    // Puts another question in place of the file dialog (tests answer it);
    // an empty one brings the file dialog back. Returns the one before.
    static ImageFileQuestion SetImageFileQuestion(ImageFileQuestion question);

private:
    void btnDriveOKClick();
    void btnImageFileClick();
    // Lists the drives found now.
    void btnRefreshClick();
    // The names in sys/block, whose change means a drive came or went.
    std::set<std::string> BlockDevices() const;
    // Takes the target when the write would take it; otherwise tells the user why not.
    bool Take(const std::string& target);

    std::unique_ptr<Ui::TfrmChooseDrive> ui;
    std::string FCurrent;
    std::string FImageFile;
    std::string FRoot;  // ends in "/"
    std::vector<tamrix::TFloppyDrive> FDrives;
    std::set<std::string> FBlockDevices;
    QFileSystemWatcher FWatcher;
    std::string FChosen;
};
