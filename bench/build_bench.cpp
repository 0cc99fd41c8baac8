// SPDX-License-Identifier: GPL-3.0-or-later
// A whole disk build through the real form, pauses at zero, against a shell
// pipeline of standard tools doing the same work: dd of the base image with
// every block synced, cmp of it, tar -czf of the same files, mcopy of the
// three files onto the floppy, and each one copied back out and compared.
#include <QApplication>
#include <QComboBox>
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

// The files the manifest packs, as GNU tar members relative to two folders.
struct ArchiveFiles {
    std::vector<std::string> modules;  // names in files/modules/
};

ArchiveFiles ManifestFiles(const std::string& manifest) {
    ArchiveFiles files;
    std::string destination;
    for (const std::string& line : tamrix::LoadLines(manifest)) {
        if (line.rfind("destination=", 0) == 0) destination = line.substr(12);
        if (line.rfind("filename=", 0) == 0 && destination == "lib/modules/" && line.size() > 11 &&
            line.compare(line.size() - 2, 2, ".o") == 0)
            files.modules.push_back(line.substr(9));
    }
    return files;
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
    AnswerPages(form);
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
    const ArchiveFiles files = ManifestFiles(temp + "TamrixModules.inf");
    std::string tar = "tar -czf '" + theirs +
                      "modules.tgz' --transform='s,^\\([^/]*\\.o\\)$,lib/modules/\\1,;"
                      "s,^modules$,etc/modules,' -C '" +
                      appDir + "files/modules'";
    for (const auto& name : files.modules) tar += " '" + name + "'";
    tar += " -C '" + temp + "' modules";
    const std::string mcopy = "mcopy -i '" + floppy + "' -o -D o ";
    const std::string image = appDir + "images/tamrix.img";
    // Each copy read back out of the volume and compared, as the build verifies.
    const std::string back = theirs + "back/";
    fs::create_directories(back);
    auto readBack = [&](const std::string& source, const std::string& onFloppy, const std::string& name) {
        return " && mcopy -n -i '" + floppy + "' " + onFloppy + " '" + back + name + "' && cmp '" + source + "' '" +
               back + name + "'";
    };
    const std::string pipeline =
        "dd if='" + image + "' of='" + floppy + "' bs=10240 oflag=dsync conv=notrunc status=none && cmp '" + image +
        "' '" + floppy + "' && " + tar + " && " + mcopy + "'" + theirs + "modules.tgz' ::/modules.tgz && " + mcopy +
        "'" + temp + "tamrix.cfg' ::/config/tamrix.cfg && " + mcopy + "'" + temp + "packages' ::/packages" +
        readBack(theirs + "modules.tgz", "::/modules.tgz", "modules.tgz") +
        readBack(temp + "tamrix.cfg", "::/config/tamrix.cfg", "tamrix.cfg") +
        readBack(temp + "packages", "::/packages", "packages");

    std::vector<double> ours, shell;
    bench::TimeProcess({"sh", "-c", pipeline});
    for (int i = 0; i < runs; ++i) {
        ours.push_back(build());
        shell.push_back(bench::TimeProcess({"sh", "-c", pipeline}));
    }
    std::printf("whole build with verification, PPPoE with two cards, %d runs each\n\n", runs);
    std::printf("%-34s %10s %10s\n", "", "median ms", "best ms");
    std::printf("%-34s %10.3f %10.3f\n", "  build (pauses at zero)", bench::Median(ours) * 1e3,
                bench::Best(ours) * 1e3);
    std::printf("%-34s %10.3f %10.3f\n", "  dd+cmp, tar -czf, mcopy, back, cmp", bench::Median(shell) * 1e3,
                bench::Best(shell) * 1e3);
    std::printf("%-34s %10.2f %10.2f   (ours / theirs; below 1 is faster)\n\n", "  ratio",
                bench::Median(ours) / bench::Median(shell), bench::Best(ours) / bench::Best(shell));

    tamrix::SetMessageBoxHandler({});
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
