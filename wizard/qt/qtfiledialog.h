// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program asks for a file name to save to or to open, and
// the folder such a dialog starts in. Tests put a handler of their own in
// place of the dialog, as they do for message boxes.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tamrix {

struct FileRequest {
    QString Caption;
    QString Suggested;  // the file or folder the dialog starts with
    QString Filter;
};
using SaveFileRequest = FileRequest;

// Returns the chosen native path, or an empty text when the user cancelled.
using FileHandler = std::function<QString(const FileRequest&)>;
using SaveFileHandler = FileHandler;

// Installs a handler in place of the dialog (empty: the real dialog); returns the previous one.
FileHandler SetSaveFileHandler(FileHandler handler);
FileHandler SetOpenFileHandler(FileHandler handler);
FileHandler SetFolderHandler(FileHandler handler);

QString AskSaveFileName(QWidget* parent, const FileRequest& request);
QString AskOpenFileName(QWidget* parent, const FileRequest& request);
// A folder to take, as the chosen native path (Filter is not used).
QString AskFolderName(QWidget* parent, const FileRequest& request);

// The user's documents folder, else the home folder: where the dialogs
// start and a virtual floppy is made.
QString DocumentsFolder();

}  // namespace tamrix
