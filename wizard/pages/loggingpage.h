// SPDX-License-Identifier: GPL-3.0-or-later
// The syslog server the router sends its logs to, if any.
#pragma once

#include "pages/wizardpage.h"

#include <memory>

namespace Ui {
class LoggingPage;
}

class TLoggingPage final : public TWizardPage {
    Q_OBJECT

public:
    TLoggingPage(QWidget* book);
    ~TLoggingPage() override;

    void ReadAnswers(tamrix::TAnswers& answers) const override;
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) override;

private:
    void btnLoggingBackClick();
    void btnLoggingNextClick();

    std::unique_ptr<Ui::LoggingPage> ui;
};
