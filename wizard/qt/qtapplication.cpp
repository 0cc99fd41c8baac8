// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtapplication.h"

#include "qt/qtlazyicon.h"
#include "qt/qtmessagebox.h"

#include <QIcon>

#include <utility>
#include <vector>

// The pictures live in the wizard's static library; naming them here keeps
// the linker from dropping them.
static void InitApplicationResources() { Q_INIT_RESOURCE(wizard); }

namespace tamrix {

QIcon ProgramIcon() {
    InitApplicationResources();
    std::vector<TIconPicture> pictures;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        pictures.push_back({QSize(size, size), QStringLiteral(":/wizard/icons/tamrix-disk-creator-%1.png").arg(size)});
    return LazyIcon(std::move(pictures));
}

void ReportUnhandledError(const QString& text) {
    try {
        ShowMessageBox(QApplication::activeWindow(),
                       MessageBoxRequest{text, ProgramCaption(), QMessageBox::Critical, QMessageBox::Ok});
    } catch (...) {
        // Nothing is left to tell the user with; the error stops here.
    }
}

TTamrixApplication::TTamrixApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Not the display name: a desktop's window system would append that to
    // every window's and message box's caption.
    setApplicationName(ProgramCaption());
    // The desktop entry's name: a Wayland desktop finds the menu entry and its icon by it.
    setDesktopFileName(QStringLiteral("tamrix-disk-creator"));
    setWindowIcon(ProgramIcon());
}

bool TTamrixApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace tamrix
