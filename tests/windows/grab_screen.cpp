// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a rectangle of the X screen as PNG, the Windows program's window
// with the title bar Wine draws for it (scripts/screenshot-windows.sh).
//   grab_screen <file.png> <x> <y> <width> <height>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: grab_screen <file.png> <x> <y> <width> <height>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, std::atoi(argv[2]), std::atoi(argv[3]),
                                                                      std::atoi(argv[4]), std::atoi(argv[5]));
    return shot.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
