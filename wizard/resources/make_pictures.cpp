// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the wizard's three pictures and the program's icon (SVG, and PNG in
// the sizes of the desktop's icon theme). The banner and the side picture
// (each also at twice the size, for high-DPI screens),
// which the first paint waits for, are raw pixels (PPM): reading them takes
// a tenth of decoding them from PNG. Not part of the build: run it by hand
// after changing a picture and commit the files it writes.
//   g++ -std=c++20 -fPIC make_pictures.cpp $(pkg-config --cflags --libs Qt6Gui Qt6Svg) -o make_pictures
//   QT_QPA_PLATFORM=offscreen ./make_pictures <folder>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// A 3.5" floppy disk filling the square (x, y, size).
void DrawFloppy(QPainter& p, qreal x, qreal y, qreal size, const QColor& body) {
    const qreal s = size / 100.0;
    QPainterPath shell;
    shell.moveTo(x, y);
    shell.lineTo(x + 90 * s, y);
    shell.lineTo(x + 100 * s, y + 10 * s);
    shell.lineTo(x + 100 * s, y + 100 * s);
    shell.lineTo(x, y + 100 * s);
    shell.closeSubpath();
    p.setPen(QPen(body.darker(160), 2 * s));
    p.setBrush(body);
    p.drawPath(shell);
    // Metal shutter.
    p.setPen(QPen(QColor(90, 90, 100), 1.2 * s));
    p.setBrush(QColor(196, 200, 208));
    p.drawRect(QRectF(x + 25 * s, y, 52 * s, 34 * s));
    p.setBrush(body.darker(170));
    p.drawRect(QRectF(x + 58 * s, y + 5 * s, 11 * s, 24 * s));
    // Label.
    p.setPen(QPen(QColor(150, 150, 150), 1 * s));
    p.setBrush(QColor(250, 250, 246));
    p.drawRect(QRectF(x + 12 * s, y + 48 * s, 76 * s, 46 * s));
    p.setPen(QPen(QColor(0, 51, 153), 2.4 * s));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(x + 20 * s, y + (60 + 11 * i) * s), QPointF(x + 80 * s, y + (60 + 11 * i) * s));
}

// A small router box with three lamps, bottom-left corner at (x, y + h);
// its lines are `line` times as wide as on the side picture.
void DrawRouter(QPainter& p, qreal x, qreal y, qreal w, qreal h, qreal line = 1) {
    QLinearGradient shade(x, y, x, y + h);
    shade.setColorAt(0, QColor(70, 78, 92));
    shade.setColorAt(1, QColor(30, 34, 44));
    p.setPen(QPen(QColor(15, 18, 24), 1.5 * line));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(x, y, w, h), h * 0.2, h * 0.2);
    p.setPen(Qt::NoPen);
    const QColor lamps[] = {QColor(90, 230, 110), QColor(90, 230, 110), QColor(255, 190, 60)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(lamps[i]);
        p.drawEllipse(QPointF(x + w * (0.18 + 0.14 * i), y + h * 0.5), h * 0.12, h * 0.12);
    }
    p.setPen(QPen(QColor(20, 22, 30), 2 * line));
    p.drawLine(QPointF(x + w * 0.2, y), QPointF(x + w * 0.14, y - h * 0.9));
    p.drawLine(QPointF(x + w * 0.8, y), QPointF(x + w * 0.86, y - h * 0.9));
}

// `scale` 2 draws the picture for a high-DPI screen, with twice the pixels each way.
QImage Banner(int scale) {
    QImage image(489 * scale, 81 * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QLinearGradient sky(0, 0, 489, 0);
    sky.setColorAt(0, QColor(0, 51, 153));
    sky.setColorAt(1, QColor(0, 24, 92));
    p.fillRect(QRectF(0, 0, 489, 81), sky);
    // Faint network lines behind the title.
    p.setPen(QPen(QColor(255, 255, 255, 38), 1.2));
    const QPointF nodes[] = {{250, 14}, {300, 40}, {350, 18}, {395, 46}, {440, 22}, {470, 52}, {330, 66}};
    for (int i = 0; i + 1 < 7; ++i) p.drawLine(nodes[i], nodes[i + 1]);
    p.drawLine(nodes[1], nodes[6]);
    p.setBrush(QColor(255, 255, 255, 60));
    for (const QPointF& n : nodes) p.drawEllipse(n, 3, 3);
    DrawFloppy(p, 14, 12, 56, QColor(40, 40, 48));
    QFont title("DejaVu Sans", 19, QFont::Bold);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QPointF(84, 40), "Tamrix Disk Creator");
    QFont sub("DejaVu Sans", 9);
    p.setFont(sub);
    p.setPen(QColor(200, 214, 240));
    p.drawText(QPointF(86, 58), "Boot floppies for the Tamrix router");
    return image;
}

QImage Side(int scale) {
    QImage image(105 * scale, 105 * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QRadialGradient glow(52, 52, 70);
    glow.setColorAt(0, QColor(232, 240, 255));
    glow.setColorAt(1, QColor(255, 255, 255));
    p.fillRect(QRectF(0, 0, 105, 105), glow);
    DrawFloppy(p, 10, 8, 62, QColor(0, 51, 153));
    DrawRouter(p, 40, 76, 58, 20);
    return image;
}

QImage CreateDiskIcon() {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawFloppy(p, 1, 1, 19, QColor(0, 51, 153));
    // A green arrow pointing into the disk.
    QPainterPath arrow;
    arrow.moveTo(23, 10);
    arrow.lineTo(17, 16);
    arrow.lineTo(11, 10);
    arrow.lineTo(15, 10);
    arrow.lineTo(15, 4);
    arrow.lineTo(19, 4);
    arrow.lineTo(19, 10);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(20, 90, 30), 1));
    p.setBrush(QColor(60, 190, 80));
    p.drawPath(arrow);
    return image;
}

// The program's icon in a square of `size`: the blue floppy with the router
// in front of it, as on the side picture, without its background.
void DrawAppIcon(QPainter& p, qreal size) {
    const qreal s = size / 256.0;
    p.setRenderHint(QPainter::Antialiasing);
    DrawFloppy(p, 12 * s, 8 * s, 196 * s, QColor(0, 51, 153));
    DrawRouter(p, 92 * s, 186 * s, 156 * s, 54 * s, 2.6 * s);
}

const int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

bool SaveAppIcons(const QString& folder) {
    for (int size : kIconSizes) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        DrawAppIcon(p, size);
        p.end();
        if (!image.save(QString("%1/tamrix-disk-creator-%2.png").arg(folder).arg(size))) return false;
    }
    QSvgGenerator svg;
    svg.setFileName(folder + "/tamrix-disk-creator.svg");
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle("Tamrix Disk Creator");
    QPainter p;
    if (!p.begin(&svg)) return false;
    DrawAppIcon(p, 256);
    return p.end();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const bool ok = Banner(1).save(folder + "/banner.ppm") && Side(1).save(folder + "/side.ppm") &&
                    Banner(2).save(folder + "/banner@2x.ppm") && Side(2).save(folder + "/side@2x.ppm") &&
                    CreateDiskIcon().save(folder + "/createdisk.png") && SaveAppIcons(folder + "/icons");
    if (!ok) std::fprintf(stderr, "cannot write the pictures into %s\n", qPrintable(folder));
    return ok ? 0 : 1;
}
