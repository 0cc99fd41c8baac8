// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the program once a window has painted itself for the first time, so a
// start-up can be timed as a whole process: from exec to the first paint.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace bench {

class QuitAtFirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) QCoreApplication::exit(0);
        return false;
    }
};

}  // namespace bench
