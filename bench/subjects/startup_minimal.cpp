// SPDX-License-Identifier: GPL-3.0-or-later
// The least a Qt Widgets program does to show a window, up to its first
// paint: the reference the program's start-up races.
#include <QApplication>
#include <QLabel>

#include "firstpaint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Tamrix"));
    window.resize(490, 442);
    bench::QuitAtFirstPaint quit;
    window.installEventFilter(&quit);
    window.show();
    return app.exec();
}
