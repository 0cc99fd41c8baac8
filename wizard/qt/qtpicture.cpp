// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtpicture.h"

#include <QImage>
#include <QImageReader>

namespace tamrix {

QPixmap ReadPicture(const QString& file, const char* format) {
    QImageReader reader(file, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

}  // namespace tamrix
