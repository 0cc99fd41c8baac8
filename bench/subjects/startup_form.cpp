// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up as a user meets it, up to the first paint of its
// window, as one process: the application, the main form's start-up (the
// installation folder, the driver catalogue, the gzip library, the base
// image's volume) and the first paint. Given a folder, the program runs as
// installed there (with that folder's installation data).
#include <string>

#include "firstpaint.h"
#include "installed_platform.h"
#include "mainform/tamrixmgr1.h"
#include "qt/qtapplication.h"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? std::string(argv[1]) : std::string(TAMRIX_BENCH_APP_DIR) + "/";
    tamrix::TTamrixApplication app(argc, argv);
    std::string program = folder + "tamrix";
    for (char& c : program)
        if (c == '/') c = '\\';
    tamrix::test::InstalledPlatform platform(program);
    tamrix::ScopedPlatform scope(platform);
    TfrmTamrixWizard form;
    if (form.StartupFailed()) return 1;
    bench::QuitAtFirstPaint quit;
    form.installEventFilter(&quit);
    form.show();
    return app.exec();
}
