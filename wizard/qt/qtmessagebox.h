// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program shows a message box. Tests put a handler of their
// own in place of the real box, so they read and answer every box without
// a window.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <map>

#include "config/pagechecks.h"

class QWidget;

namespace tamrix {

struct MessageBoxRequest {
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    // Why it came to this, shown in the box under the text (never behind a
    // details button, where the reason would come second); empty for none.
    QString Details = QString();
    // Buttons that say what they do, in place of their standard words ("Yes", "No").
    std::map<QMessageBox::StandardButton, QString> ButtonTexts = {};
};

// The caption of the program's message boxes, and the application's title.
inline QString ProgramCaption() { return QString::fromLatin1(kProgramCaption); }

// Returns the button pressed (a QMessageBox::StandardButton).
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs a handler in place of the real box; an empty handler brings the
// real box back. Returns the handler that was installed before.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Shows the box (or hands it to the installed handler) and returns the button pressed.
int ShowMessageBox(QWidget* parent, const MessageBoxRequest& request);

}  // namespace tamrix
