// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtformscale.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tamrix {
namespace {

// What the design font measures at 96 dots per inch, in pixels: the pitch
// of the lines of a wrapped text (whole pixels per line, as labels lay
// them out) and the mean advance of the letters below.
constexpr double kDesignLinePitch = 14.0;
constexpr double kDesignLetterWidth = 7.405;
const QString kLetters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr int kPitchLines = 10;

void ScaleContents(QWidget* widget, double factor);

int Scaled(int value, double factor) { return static_cast<int>(std::lround(value * factor)); }

// Edges rather than sizes are scaled, so controls that touch or stand
// apart in the design still do after rounding.
QRect ScaledRect(const QRect& r, double factor) {
    const int left = Scaled(r.x(), factor);
    const int top = Scaled(r.y(), factor);
    return QRect(left, top, Scaled(r.x() + r.width(), factor) - left, Scaled(r.y() + r.height(), factor) - top);
}

QSize ScaledSize(const QSize& s, double factor) { return QSize(Scaled(s.width(), factor), Scaled(s.height(), factor)); }

void ScaleControl(QWidget* widget, double factor) {
    widget->setGeometry(ScaledRect(widget->geometry(), factor));
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->icon().isNull())
        button->setIconSize(ScaledSize(button->iconSize(), factor));
    // A size the form gives a font of its own (a heading) keeps its
    // proportion to the text around it; inherited sizes follow the user's.
    QFont font = widget->font();
    if ((font.resolveMask() & QFont::SizeResolved) && font.pointSizeF() > 0) {
        font.setPointSizeF(font.pointSizeF() * factor);
        widget->setFont(font);
    }
}

// The controls a form places itself: the children of its plain panels and
// group boxes and of the pages of its notebooks. Pages and the inner parts
// of compound controls (a tab bar's arrows, a list's scroll bars) are laid
// out by their owners and follow the scaled sizes on their own.
void ScaleChildren(QWidget* container, double factor) {
    for (QObject* object : container->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isWindow()) continue;
        ScaleControl(widget, factor);
        ScaleContents(widget, factor);
    }
}

void ScalePage(QStackedWidget* book, QWidget* page, double factor) {
    // A page fills its notebook; placing it now gives the room checks below its real size.
    page->setGeometry(book->contentsRect());
    ScaleChildren(page, factor);
}

void ScaleContents(QWidget* widget, double factor) {
    if (auto* book = qobject_cast<QStackedWidget*>(widget)) {
        for (int i = 0; i < book->count(); ++i) ScalePage(book, book->widget(i), factor);
    } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) ScaleChildren(tabs->widget(i), factor);
    } else if (qobject_cast<QGroupBox*>(widget) || widget->metaObject() == &QFrame::staticMetaObject ||
               widget->metaObject() == &QWidget::staticMetaObject) {
        ScaleChildren(widget, factor);
    }
}

// The room a text needs that rounding and hinting left it short of.
QSize NeededSize(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull()) return widget->size();
        const QMargins margins = label->contentsMargins();
        if (label->wordWrap())
            return QSize(widget->width(), std::max(widget->height(), label->heightForWidth(widget->width())));
        const int width = label->fontMetrics().horizontalAdvance(label->text()) + margins.left() + margins.right();
        return QSize(std::max(widget->width(), width), widget->height());
    }
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        return QSize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
    return widget->size();
}

// Moves `widget` to `grown` when that stays inside its panel and covers
// no neighbour that it did not cover already.
bool TryGrow(QWidget* container, QWidget* widget, const QRect& grown) {
    if (!container->rect().contains(grown)) return false;
    for (QObject* other : container->children()) {
        auto* sibling = qobject_cast<QWidget*>(other);
        if (sibling && sibling != widget && !sibling->isWindow() &&
            !sibling->geometry().intersects(widget->geometry()) && sibling->geometry().intersects(grown))
            return false;
    }
    widget->setGeometry(grown);
    return true;
}

// Lets a text that still does not fit grow to the right or downwards into
// free room of its panel, never over a neighbour or out of the panel.
void GrowToFit(QWidget* container) {
    for (QObject* object : container->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget->isWindow()) continue;
        GrowToFit(widget);
        const QSize needed = NeededSize(widget);
        if (needed == widget->size()) continue;
        if (TryGrow(container, widget, QRect(widget->pos(), needed))) continue;
        // A wrapped text that may not grow downwards may still fit in fewer lines when wider.
        auto* label = qobject_cast<QLabel*>(widget);
        if (!label || !label->wordWrap()) continue;
        for (int width = widget->width() + 1; widget->x() + width <= container->width(); ++width) {
            if (label->heightForWidth(width) > widget->height()) continue;
            TryGrow(container, widget, QRect(widget->pos(), QSize(width, widget->height())));
            break;
        }
    }
}

// Rounding noise of the measurement is no reason to move anything.
bool IsGrowing(double factor) { return factor > 1.01; }

}  // namespace

double FormScaleFor(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString lines = QString("x\n").repeated(kPitchLines - 1) + "x";
    const double pitch = metrics.boundingRect(QRect(0, 0, 1 << 16, 1 << 16), Qt::TextWordWrap, lines).height();
    const double height = pitch / kPitchLines / kDesignLinePitch;
    const double width =
        QFontMetricsF(font).horizontalAdvance(kLetters) / static_cast<double>(kLetters.size()) / kDesignLetterWidth;
    return std::max({1.0, height, width});
}

double ScaleForm(QWidget* form, QSize designSize) {
    const double factor = FormScaleFor(form->font());
    if (IsGrowing(factor)) {
        ScaleChildren(form, factor);
        GrowToFit(form);
    }
    form->setFixedSize(IsGrowing(factor) ? ScaledSize(designSize, factor) : designSize);
    return factor;
}

void ScaleAddedPage(QStackedWidget* book, QWidget* page, double factor) {
    if (!IsGrowing(factor)) return;
    ScalePage(book, page, factor);
    GrowToFit(page);
}

}  // namespace tamrix
