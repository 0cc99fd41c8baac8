// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/qtlazyicon.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace tamrix {
namespace {

// Hands every request to an icon of the pictures read so far, once the
// picture for the requested size is among them; that icon picks a size,
// scales, and draws the disabled and selected looks as an icon of all the
// pictures would.
class TLazyIconEngine final : public QIconEngine {
public:
    explicit TLazyIconEngine(std::vector<TIconPicture> pictures)
        : FPictures(std::move(pictures)), FRead(FPictures.size(), false) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        For(rect.size() * scale).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return For(size).actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return For(size).pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return For(size * scale).pixmap(size, scale, mode, state);
    }
    // The sizes of the pictures, read or not; only plain pictures are given.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (const TIconPicture& picture : FPictures) sizes.append(picture.Size);
        return sizes;
    }
    bool isNull() override { return FPictures.empty(); }
    QIconEngine* clone() const override { return new TLazyIconEngine(*this); }
    QString key() const override { return QStringLiteral("TLazyIconEngine"); }

private:
    // The smallest picture at least as large as `size`, else the largest, as
    // an icon of all of them would choose.
    QIcon& For(const QSize& size) {
        std::size_t chosen = FPictures.size();
        for (std::size_t i = 0; i < FPictures.size() && chosen == FPictures.size(); ++i)
            if (FPictures[i].Size.width() >= size.width() && FPictures[i].Size.height() >= size.height()) chosen = i;
        if (chosen == FPictures.size() && !FPictures.empty()) chosen = FPictures.size() - 1;
        if (chosen < FPictures.size() && !FRead[chosen]) {
            FRead[chosen] = true;
            FIcon.addFile(FPictures[chosen].File, FPictures[chosen].Size);
        }
        return FIcon;
    }

    std::vector<TIconPicture> FPictures;
    std::vector<bool> FRead;
    QIcon FIcon;
};

}  // namespace

QIcon LazyIcon(std::vector<TIconPicture> pictures) { return QIcon(new TLazyIconEngine(std::move(pictures))); }

}  // namespace tamrix
