// SPDX-License-Identifier: GPL-3.0-or-later
#include "posix/choosedrive.h"

#include "floppy/posix/drivechoice.h"
#include "qt/qtapplication.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"
#include "ui_choosedrive.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <filesystem>

namespace {

// Lets the user pick a floppy drive from a list or name an image file, and keeps the choice only
// when DriveTargetRefusal has no objection. The OK button, a double click and the image file
// button all end in Take, which stores the target or shows the refusal and leaves the dialog open.
// List rows and FDrives share one order, so btnRefreshClick rebuilds both together.
QString AskWithFileDialog(QWidget* parent, const QString& start) {
    // The write replaces the whole file, so an existing one is confirmed first.
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Image File"), start,
                                        QStringLiteral("Floppy images (*.img *.ima);;All files (*)"));
}

TfrmChooseDrive::ImageFileQuestion& Question() {
    static TfrmChooseDrive::ImageFileQuestion question;
    return question;
}

}  // namespace

// The old question is moved out before the new one overwrites it, so passing the result back in
// restores it.
TfrmChooseDrive::ImageFileQuestion TfrmChooseDrive::SetImageFileQuestion(ImageFileQuestion question) {
    ImageFileQuestion previous = std::move(Question());
    Question() = std::move(question);
    return previous;
}

// The root gets a closing slash so that folder names can be appended: "/tmp/x" becomes "/tmp/x/"
// and gives "/tmp/x/sys/block". An empty root stays empty, which makes the lookups relative to the
// working folder.
TfrmChooseDrive::TfrmChooseDrive(const std::string& current, const std::string& imageFile, const std::string& root,
                                 QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfrmChooseDrive>()),
      FCurrent(current),
      FImageFile(imageFile),
      FRoot(root.empty() || root.back() == '/' ? root : root + "/") {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Needs the widgets from setupUi, and fills FBlockDevices, which the watcher below compares
    // against.
    btnRefreshClick();
    // A drive plugged in or pulled out adds or takes a node in dev/; the
    // list follows it. A disk put into a drive shows with Refresh.
    if (std::filesystem::is_directory(FRoot + "dev")) FWatcher.addPath(tamrix::Text(FRoot + "dev"));
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        tamrix::RunGuarded([this] {
            // Nodes that are not block devices also come and go in dev/; comparing the names
            // avoids a rebuild for those.
            if (BlockDevices() != FBlockDevices) btnRefreshClick();
        });
    });

    auto guarded = [this](void (TfrmChooseDrive::*handler)()) {
        return [this, handler] { tamrix::RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(ui->btnDriveOK, &QPushButton::clicked, this, guarded(&TfrmChooseDrive::btnDriveOKClick));
    connect(ui->lbFloppyDrives, &QListWidget::itemDoubleClicked, this, guarded(&TfrmChooseDrive::btnDriveOKClick));
    connect(ui->btnImageFile, &QPushButton::clicked, this, guarded(&TfrmChooseDrive::btnImageFileClick));
    connect(ui->btnRefresh, &QPushButton::clicked, this, guarded(&TfrmChooseDrive::btnRefreshClick));
    connect(ui->btnDriveCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmChooseDrive::~TfrmChooseDrive() = default;

std::set<std::string> TfrmChooseDrive::BlockDevices() const {
    std::set<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty set instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(FRoot + "sys/block", error))
        names.insert(entry.path().filename().string());
    return names;
}

void TfrmChooseDrive::btnRefreshClick() {
    // The row chosen stays chosen while its drive is there.
    const int row = ui->lbFloppyDrives->currentRow();
    const std::string selected =
        row >= 0 && row < static_cast<int>(FDrives.size()) ? FDrives[static_cast<std::size_t>(row)].Device : FCurrent;
    FBlockDevices = BlockDevices();
    FDrives = tamrix::ListFloppyDrives(FRoot);
    ui->lbFloppyDrives->clear();
    for (const tamrix::TFloppyDrive& drive : FDrives) {
        ui->lbFloppyDrives->addItem(tamrix::Text(tamrix::FloppyDriveDescription(drive)));
        if (drive.Device == selected) ui->lbFloppyDrives->setCurrentRow(ui->lbFloppyDrives->count() - 1);
    }
    // No header over an empty list: the chooser says there is no drive instead.
    ui->Label1->setVisible(!FDrives.empty());
    ui->lbFloppyDrives->setVisible(!FDrives.empty());
    ui->lblNoDrives->setVisible(FDrives.empty());
    ui->btnDriveOK->setEnabled(!FDrives.empty());
}

void TfrmChooseDrive::btnDriveOKClick() {
    const int row = ui->lbFloppyDrives->currentRow();
    // OK is enabled even when no row is current; the row is then -1 and the dialog stays open.
    if (row < 0 || row >= static_cast<int>(FDrives.size())) return;
    if (Take(FDrives[static_cast<std::size_t>(row)].Device)) accept();
}

void TfrmChooseDrive::btnImageFileClick() {
    // A device is no place to start a file dialog; its folder would be /dev.
    QString start = tamrix::Text(FCurrent);
    // Searching at position 0 only makes this a prefix test: "/dev/fd0" matches, "/home/dev/a.img"
    // does not.
    if (FCurrent.empty() || FCurrent.rfind("/dev/", 0) == 0)
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" +
                QString::fromLatin1(tamrix::kVirtualFloppyName);
    const QString file = Question() ? Question()(this, start) : AskWithFileDialog(this, start);
    if (file.isEmpty()) return;
    // The write names the file as the dialog gave it; relative names would
    // change meaning with the working folder.
    if (Take(tamrix::Bytes(QFileInfo(file).absoluteFilePath()))) accept();
}

bool TfrmChooseDrive::Take(const std::string& target) {
    // On a refusal FChosen keeps its earlier value, and the false result stops the callers from
    // closing the dialog.
    if (const std::optional<std::string> refusal = tamrix::DriveTargetRefusal(target, FImageFile)) {
        tamrix::ShowMessageBox(this, tamrix::MessageBoxRequest{tamrix::Text(*refusal), tamrix::ProgramCaption(),
                                                               QMessageBox::Warning, QMessageBox::Ok});
        return false;
    }
    FChosen = target;
    return true;
}
