// SPDX-License-Identifier: GPL-3.0-or-later
// The administration password, typed twice; or the hash that loaded
// settings or an opened disk brought, kept while both boxes stay empty.
#pragma once

#include "pages/wizardpage.h"

#include "config/adminpassword.h"

#include <memory>

namespace Ui {
class RootPassPage;
}

class TRootPassPage final : public TWizardPage {
    Q_OBJECT

public:
    TRootPassPage(QWidget* book);
    ~TRootPassPage() override;

    void ReadAnswers(tamrix::TAnswers& answers) const override;
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) override;

private:
    void btnStep2BackClick();
    void btnStep2NextClick();

    std::unique_ptr<Ui::RootPassPage> ui;
    // The admin password's hash from loaded settings or an opened disk, kept
    // while the password boxes stay empty; none when there is none.
    tamrix::TAdminPassword FKept;
};
