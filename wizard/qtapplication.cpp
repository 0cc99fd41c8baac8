#include "qtapplication.h"

#include "qtmessagebox.h"

namespace tamrix {

namespace {
}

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
    setApplicationDisplayName(ProgramCaption());
}

bool TTamrixApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    RunGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace tamrix
