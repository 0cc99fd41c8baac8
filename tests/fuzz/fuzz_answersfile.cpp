// SPDX-License-Identifier: GPL-3.0-or-later
// The answers file of tamrix-mkdisk, fed any text: it is read or refused
// with a message that says where; a file that reads is saved and read again
// to the same answers; and answers that pass the wizard's checks give a
// configuration file of sound KEY=VALUE lines.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "answers/answersfile.h"
#include "catalogue/netmods.h"
#include "config/configfile.h"
#include "fuzz_support.h"

using namespace tamrix;
using tamrix::fuzz::Shown;

namespace {

// The catalogue the program is installed with.
const TModuleConf& Catalogue() {
    static const TModuleConf catalogue(fuzz::ProgramPath(std::string(TAMRIX_SOURCE_DIR) + "/install/"));
    return catalogue;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The admin password may come from standard input instead, so a file
    // without auth is read as well.
    TAnswers answers = DefaultAnswers();
    TAnswersError error;
    if (!ParseAnswers(text, answers, error, true)) {
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n') +
                                            std::count(text.begin(), text.end(), '\r') + 1);
        FUZZ_CHECK(!error.Message.empty() && error.Line >= 0 && error.Line <= lines,
                   AnswersErrorText(error) + " at line " + std::to_string(error.Line) + " of " + Shown(text));
        FUZZ_CHECK(!AnswersErrorText(error).empty(), Shown(text));
        return 0;
    }

    const std::string saved = AnswersFileText(answers);
    TAnswers again = DefaultAnswers();
    FUZZ_CHECK(ParseAnswers(saved, again, error, true),
               "the saved answers do not read back: " + AnswersErrorText(error) + "\n" + Shown(saved));
    FUZZ_CHECK(AnswersFileText(again) == saved,
               "the saved answers read back as others:\n" + Shown(saved) + "\n" + Shown(AnswersFileText(again)));

    TCheckedAnswers checked;
    if (!CheckAnswers(answers, Catalogue(), checked, error)) {
        FUZZ_CHECK(!error.Message.empty(), Shown(text));
        return 0;
    }
    fuzz::CheckConfigLines(ConfigLines(checked.Config));
    return 0;
}
