// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtfiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace tamrix {
namespace {

// The slot is made empty on the first call, so it is ready even for a caller that runs during
// static initialization. Returning a reference lets the setter and the asking function below work
// on the same object.
FileHandler& SaveHandler() {
    static FileHandler handler;
    return handler;
}

FileHandler& OpenHandler() {
    static FileHandler handler;
    return handler;
}

FileHandler& FolderHandler() {
    static FileHandler handler;
    return handler;
}

}  // namespace

// The old handler is moved out as the new one goes in, so a caller can restore it by passing the
// returned one back.
FileHandler SetFolderHandler(FileHandler handler) { return std::exchange(FolderHandler(), std::move(handler)); }
FileHandler SetSaveFileHandler(FileHandler handler) { return std::exchange(SaveHandler(), std::move(handler)); }
FileHandler SetOpenFileHandler(FileHandler handler) { return std::exchange(OpenHandler(), std::move(handler)); }

QString AskSaveFileName(QWidget* parent, const FileRequest& request) {
    // An installed handler's answer is returned unchecked, and the parent is not passed to it.
    if (SaveHandler()) return SaveHandler()(request);
    return QFileDialog::getSaveFileName(parent, request.Caption, request.Suggested, request.Filter);
}

QString AskOpenFileName(QWidget* parent, const FileRequest& request) {
    // Saving, opening and folders have separate slots, so a handler set for one leaves the other
    // two showing their dialogs.
    if (OpenHandler()) return OpenHandler()(request);
    return QFileDialog::getOpenFileName(parent, request.Caption, request.Suggested, request.Filter);
}

QString AskFolderName(QWidget* parent, const FileRequest& request) {
    if (FolderHandler()) return FolderHandler()(request);
    return QFileDialog::getExistingDirectory(parent, request.Caption, request.Suggested);
}

QString DocumentsFolder() {
    // A documents folder the desktop names but that is not there would start
    // the dialogs in the working folder, with its name in the file name box.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // isDir() is false for a plain file as well as a missing path, and follows a symbolic link to
    // a folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace tamrix
