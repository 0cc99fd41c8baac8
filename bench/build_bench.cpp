// SPDX-License-Identifier: GPL-3.0-or-later
// A whole disk build through the real form, pauses at zero, against the
// chain of standard tools doing the same work (chain.h), at the machine's own
// process count and with 2,000 more processes sleeping beside it.
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "chain.h"
#include "installed_platform.h"
#include "mainform/tamrixmgr1.h"
#include "qt/qtmessagebox.h"
#include "text/textlines.h"

namespace {

namespace fs = std::filesystem;

std::string ProgramForm(std::string native) {
    for (char& c : native) {
        if (c == '/') c = '\\';
    }
    return native;
}

template <class T>
T* Find(QWidget& form, const char* name) {
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (!widget) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return widget;
}

// Answers the pages for a PPPoE router with two cards and leaves the form on
// the disk page.
void AnswerPages(TfrmTamrixWizard& form) {
    Find<QLineEdit>(form, "edtRootPass1")->setText("secret");
    Find<QLineEdit>(form, "edtRootPass2")->setText("secret");
    Find<QRadioButton>(form, "rbUsePPPoEIP")->setChecked(true);
    Find<QLineEdit>(form, "edtPPPoEUsername")->setText("user");
    Find<QLineEdit>(form, "edtPPPoEPasswd1")->setText("pw");
    Find<QComboBox>(form, "cbCardType1")->setEditText("ne2k-pci");
    Find<QComboBox>(form, "cbCardType2")->setEditText("e100");
    Find<QStackedWidget>(form, "WizBook1")->setCurrentIndex(6);
    Find<QPushButton>(form, "btnStep6Next")->click();
    if (Find<QStackedWidget>(form, "WizBook1")->currentIndex() != 7) {
        std::fprintf(stderr, "the card page refused the drivers\n");
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string appDir = std::string(TAMRIX_BENCH_APP_DIR) + "/";
    const std::string dir = bench::ScratchFolder("build_bench");
    const std::string temp = dir + "temp/";
    const std::string floppy = dir + "floppy.img";
    const std::string theirs = dir + "theirs/";
    fs::create_directories(temp);
    fs::create_directories(theirs);
    ::setenv("TEMP", (dir + "temp").c_str(), 1);
    ::setenv("TAMRIX_DRIVE_A", floppy.c_str(), 1);
    ::setenv("MTOOLS_SKIP_CHECK", "1", 1);

    QApplication app(argc, argv);
    tamrix::test::InstalledPlatform platform(ProgramForm(appDir + "tamrix"));
    tamrix::ScopedPlatform scope(platform);
    bool succeeded = false;
    tamrix::SetMessageBoxHandler([&](const tamrix::MessageBoxRequest& box) {
        succeeded = box.Text == "Tamrix boot disk successfully created.";
        if (!succeeded) std::fprintf(stderr, "%s\n", box.Text.toLocal8Bit().constData());
        return static_cast<int>(QMessageBox::Ok);
    });

    TfrmTamrixWizard form;
    if (form.StartupFailed()) return 1;
    // On the screen, as the user has it: every step the page shows is
    // painted, and the pages after the first come once the window has painted.
    form.show();
    const QDeadlineTimer deadline(10000);
    while (!form.findChild<QWidget*>(QStringLiteral("LocalConfig")) && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    AnswerPages(form);
    QApplication::processEvents();
    QPushButton* createDisk = Find<QPushButton>(form, "btnCreateDisk1");
    auto build = [&] {
        succeeded = false;
        const auto start = std::chrono::steady_clock::now();
        createDisk->click();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!succeeded) std::exit(1);
        return seconds;
    };
    build();  // writes the files the pipeline then packs and copies

    // The same work with standard tools, on the files the build left in TEMP.
    // The window keeps a run's files in a folder of its own inside TEMP.
    std::string files = temp;
    for (const auto& entry : fs::directory_iterator(temp))
        if (fs::exists(entry.path() / "TamrixModules.inf")) files = entry.path().string() + "/";
    const std::vector<std::string> chain{"sh", "-c", bench::ChainCommand(appDir, files, floppy, theirs)};
    auto race = [&](int share, bench::PairedRuns& into) {
        bench::TimeProcess(chain);
        for (int i = 0; i < share; ++i) {
            const double ours = build();
            into.Add(ours, bench::TimeProcess(chain));
        }
    };
    const int processes = bench::ProcessCount();
    const bench::QuietAndBusy races = bench::RaceQuietAndBusy(race, runs);
    std::printf(
        "whole build with verification through the form (pauses at zero), PPPoE with two cards, "
        "%d paired runs\n\n",
        runs);
    bench::PrintBuildRaces(races, processes);

    tamrix::SetMessageBoxHandler({});
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
