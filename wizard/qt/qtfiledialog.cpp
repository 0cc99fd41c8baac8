// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtfiledialog.h"

#include <QFileDialog>

namespace tamrix {
namespace {

SaveFileHandler& Handler() {
    static SaveFileHandler handler;
    return handler;
}

}  // namespace

SaveFileHandler SetSaveFileHandler(SaveFileHandler handler) {
    SaveFileHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

QString AskSaveFileName(QWidget* parent, const SaveFileRequest& request) {
    if (Handler()) return Handler()(request);
    return QFileDialog::getSaveFileName(parent, request.Caption, request.Suggested, request.Filter);
}

}  // namespace tamrix
