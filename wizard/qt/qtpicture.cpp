// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtpicture.h"

#include <QImage>
#include <QImageReader>

namespace tamrix {

QPixmap PngPicture(const QString& file) {
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace tamrix
