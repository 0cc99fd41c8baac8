#include "qtapplication.h"

#include "qtmessagebox.h"

namespace tamrix {

void ReportUnhandledError(const QString& text) {
    try {
        ShowMessageBox(QApplication::activeWindow(),
                       MessageBoxRequest{text, ProgramCaption(), QMessageBox::Critical,
                                         QMessageBox::Ok});
    } catch (...) {
        // Nothing is left to tell the user with; the error stops here.
    }
}

TTamrixApplication::TTamrixApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Not the display name: a desktop's window system would append that to
    // every window's and message box's caption.
    setApplicationName(ProgramCaption());
}

bool TTamrixApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace tamrix
