// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtpicture.h"

#include <QByteArray>
#include <QImage>
#include <QResource>

#include <cctype>

namespace tamrix {
namespace {

// The next number of a PPM header from `at`, which then stands on the one
// blank that ends it; -1 when there is none.
int HeaderNumber(const QByteArray& bytes, qsizetype& at) {
    while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    int number = 0;
    const qsizetype start = at;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) && at - start < 5)
        number = number * 10 + (bytes[at++] - '0');
    if (at == start || at >= bytes.size() || !std::isspace(static_cast<unsigned char>(bytes[at]))) return -1;
    return number;
}

}  // namespace

QPixmap RawPicture(const QString& resource) {
    const QResource file(resource);
    if (!file.isValid() || file.compressionAlgorithm() != QResource::NoCompression) return {};
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()), static_cast<qsizetype>(file.size()));
    if (!bytes.startsWith("P6")) return {};
    qsizetype at = 2;
    const int width = HeaderNumber(bytes, at);
    const int height = HeaderNumber(bytes, at);
    const int largest = HeaderNumber(bytes, at);
    if (width <= 0 || height <= 0 || largest != 255) return {};
    const qsizetype pixels = at + 1;
    if (bytes.size() - pixels < qsizetype(width) * height * 3) return {};
    // The pixmap takes its own copy; the image only lends the resource's bytes.
    const QImage image(reinterpret_cast<const uchar*>(bytes.constData() + pixels), width, height, qsizetype(width) * 3,
                       QImage::Format_RGB888);
    return QPixmap::fromImage(image);
}

QPixmap RawPictureFor(const QString& resource, qreal ratio) {
    if (ratio <= 1.0) return RawPicture(resource);
    QString sharp = resource;
    sharp.insert(sharp.lastIndexOf(QLatin1Char('.')), QStringLiteral("@2x"));
    QPixmap picture = RawPicture(sharp);
    if (picture.isNull()) return RawPicture(resource);
    picture.setDevicePixelRatio(2.0);
    return picture;
}

}  // namespace tamrix
