// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtmessagebox.h"

#include <QAbstractButton>

#include <utility>

namespace tamrix {

namespace {
MessageBoxHandler& InstalledHandler() {
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(InstalledHandler(), std::move(handler));
}

int ShowMessageBox(QWidget* parent, const MessageBoxRequest& request) {
    if (const MessageBoxHandler& handler = InstalledHandler()) return handler(request);
    QMessageBox box(request.Icon, request.Caption, request.Text, request.Buttons, parent);
    // Messages can quote what the user typed or what an error carried; never read them as markup.
    box.setTextFormat(Qt::PlainText);
    if (!request.Details.isEmpty()) box.setInformativeText(request.Details);
    for (const auto& [button, text] : request.ButtonTexts)
        if (QAbstractButton* shown = box.button(button)) shown->setText(text);
    return box.exec();
}

}  // namespace tamrix
