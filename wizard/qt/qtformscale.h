// SPDX-License-Identifier: GPL-3.0-or-later
// Fitting the forms' fixed pixel geometry to the desktop's font.
//
// The pages place every control at fixed pixel positions, laid out for a
// 9-point sans-serif font at 96 dots per inch. A larger font (many Linux
// desktops use 10 or 11 points, users with weaker sight more) would cut
// texts, so a form grows all its geometry by the ratio of the font it will
// show to that design font, never shrinking below the design, as the
// original form toolkit's scaled forms did. The font itself stays the
// user's choice.
#pragma once

#include <QFont>
#include <QSize>

class QStackedWidget;
class QWidget;

namespace tamrix {

// The factor (at least 1) by which a form laid out for the design font
// must grow to show `font` without cutting its texts.
double FormScaleFor(const QFont& font);

// Scales the position and size of every control under `form`, the icon
// sizes and the point sizes of fonts the form sets itself, and fixes the
// form's own size at `designSize` scaled. Returns the factor used. Call it
// once, before the form is first shown.
double ScaleForm(QWidget* form, QSize designSize);

// Scales a page that joins `book` after its form was scaled, by the factor
// ScaleForm returned for that form.
void ScaleAddedPage(QStackedWidget* book, QWidget* page, double factor);

}  // namespace tamrix
