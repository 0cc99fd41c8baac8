// SPDX-License-Identifier: GPL-3.0-or-later
// The card chooser's first showing, from the click that makes it to its
// first paint, with the shipped catalogue and with one 100 times as large,
// offscreen. The catalogue is loaded (and whatever is done once for it, done)
// before the clock starts, as the program loads it at start-up.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_process.h"
#include "bigcatalogue.h"
#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"

namespace {

class SeenPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
    bool painted = false;
};

// Milliseconds from making the chooser to its first paint, the median of `runs`.
double ClickToPaint(const std::string& folder, int runs) {
    std::string appDir = folder;
    for (char& c : appDir)
        if (c == '/') c = '\\';
    const tamrix::TModuleConf conf(appDir);
    const tamrix::TCardOrder order(conf);
    std::vector<double> taken;
    for (int run = 0; run <= runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        auto* chooser = new TfrmChooseCard(conf, order);
        SeenPaint seen;
        chooser->installEventFilter(&seen);
        chooser->show();
        while (!seen.painted) QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        delete chooser;
        QCoreApplication::processEvents();
        if (run > 0) taken.push_back(ms);  // the first warms the caches
    }
    return bench::Median(taken);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string shipped = std::string(TAMRIX_BENCH_APP_DIR) + "/";
    const std::string large = bench::ScratchFolder("chooser_bench");
    bench::MakeLargeInstallation(shipped, large, 100);
    std::printf("the card chooser from its making to its first paint, offscreen, median of %d\n\n", runs);
    std::printf("%-44s %10s\n", "", "ms");
    std::printf("%-44s %10.1f\n", "  the shipped catalogue", ClickToPaint(shipped, runs));
    std::printf("%-44s %10.1f   (goal <= 10)\n\n", "  a catalogue 100x as large", ClickToPaint(large, runs));
    std::system(("rm -rf '" + large + "'").c_str());
    return 0;
}
