// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program asks for a file name to save to. Tests put a
// handler of their own in place of the dialog, as they do for message boxes.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tamrix {

struct SaveFileRequest {
    QString Caption;
    QString Suggested;  // the file name offered
    QString Filter;
};

// Returns the chosen native path, or an empty text when the user cancelled.
using SaveFileHandler = std::function<QString(const SaveFileRequest&)>;

// Installs a handler in place of the dialog (empty: the real dialog); returns the previous one.
SaveFileHandler SetSaveFileHandler(SaveFileHandler handler);

QString AskSaveFileName(QWidget* parent, const SaveFileRequest& request);

}  // namespace tamrix
