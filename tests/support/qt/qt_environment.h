// SPDX-License-Identifier: GPL-3.0-or-later
// One application for a whole test program, with a fixed locale so that
// sorted lists come out alike on every machine, and settings of its own.
#pragma once

#include <gtest/gtest.h>

#include <QLocale>

#include <memory>

#include "environment.h"
#include "paths.h"
#include "qt/qtapplication.h"

namespace tamrix::test {

class WizardQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "wizard_test";
        static char* argv[] = {name, nullptr};
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The settings the window remembers (such as drive A:) stay with this test program.
        SetEnv("XDG_CONFIG_HOME", MakeScratchDir("config"));
        app_ = std::make_unique<TTamrixApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<TTamrixApplication> app_;
};
inline const auto* const kWizardQtEnvironment = ::testing::AddGlobalTestEnvironment(new WizardQtEnvironment);

}  // namespace tamrix::test
