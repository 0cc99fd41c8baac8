// SPDX-License-Identifier: GPL-3.0-or-later
// The form's own pictures, read as the PNG files they are. Qt asked to read
// a picture of no given format loads every image format plugin (and their
// libraries) to ask each whether it reads PNG, before the window can first
// paint; the built-in PNG reader needs none of them.
#pragma once

#include <QPixmap>
#include <QString>

namespace tamrix {

// The PNG picture in `file` (a resource path or a file name); a null
// pixmap when it cannot be read.
QPixmap PngPicture(const QString& file);

}  // namespace tamrix
