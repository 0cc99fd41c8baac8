// SPDX-License-Identifier: GPL-3.0-or-later
// The form's own pictures, read as the format they are stored in. Qt asked
// to read a picture without a fixed format loads every image format plugin
// (and their libraries) to ask each whether it reads the file, before the
// window can first paint; the built-in readers need none of them.
#pragma once

#include <QPixmap>
#include <QString>

namespace tamrix {

// The picture in `file` (a resource path or a file name) in `format`
// ("ppm", "png"); a null pixmap when it cannot be read.
QPixmap ReadPicture(const QString& file, const char* format);

}  // namespace tamrix
