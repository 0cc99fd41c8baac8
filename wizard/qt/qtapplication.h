// SPDX-License-Identifier: GPL-3.0-or-later
// The application object and the program's top-level error handler.
#pragma once

#include <QApplication>
#include <QIcon>
#include <QString>

#include <exception>
#include <utility>

namespace tamrix {

// The program's icon in every size it is drawn in.
QIcon ProgramIcon();

// Shows the text of an error that no handler caught in an error box.
void ReportUnhandledError(const QString& text);

// Runs fn and turns any exception into the error box, so that no exception
// leaves a slot or an event handler and unwinds through Qt.
template <class Fn>
void RunGuarded(Fn&& fn) noexcept {
    try {
        std::forward<Fn>(fn)();
    } catch (const std::exception& e) {
        ReportUnhandledError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportUnhandledError(QStringLiteral("An unexpected error occurred."));
    }
}

// Catches whatever an event handler lets escape and reports it.
class TTamrixApplication : public QApplication {
    Q_OBJECT

public:
    TTamrixApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace tamrix
