// SPDX-License-Identifier: GPL-3.0-or-later
// An icon drawn in several sizes, one picture file each, where a picture is
// read only when a size it serves is first asked for: a window system asks
// for one or two sizes of a window's icon, and reading every picture before
// the window first paints would keep the user waiting for the rest.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

#include <vector>

namespace tamrix {

struct TIconPicture {
    QSize Size;
    QString File;  // a picture of exactly that size
};

// The icon of the pictures, smallest first.
QIcon LazyIcon(std::vector<TIconPicture> pictures);

}  // namespace tamrix
