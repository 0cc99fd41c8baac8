// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures the window's first paint waits for, made straight from the
// raw pixels the program carries for them. Qt's image readers are not
// asked: reading any picture through them first looks through every image
// format plugin that is installed, and a PNG must be decoded besides.
#pragma once

#include <QPixmap>
#include <QString>

namespace tamrix {

// The picture of a resource that is a binary PPM file ("P6", 8 bits a
// channel, stored unpacked); a null pixmap when it is none.
QPixmap RawPicture(const QString& resource);

// The picture for a screen of `ratio` device pixels a pixel: the resource
// "name@2x.ppm" beside "name.ppm" from a ratio above 1, drawn at that
// ratio, so the picture keeps its size and is sharp.
QPixmap RawPictureFor(const QString& resource, qreal ratio);

}  // namespace tamrix
