// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the answers file: which section and key stand for which
// answer of the pages, and where each one's value lives in the answers. The
// reader, the writer and the messages all go by this one table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "answers/answers.h"
#include "config/answerfields.h"

namespace tamrix {

struct TAnswersKey {
    const char* Section;
    const char* Key;
    std::optional<TInetType> Type;    // for the [internet] keys of one connection type
    TAnswerField Field;               // the answer the key stands for
    std::string* (*Text)(TAnswers&);  // a text answer, or
    bool* (*Flag)(TAnswers&);         // a yes/no answer; [admin] auth, the admin password, is neither
    // A second answer whose refusals name this key (a confirmation, the
    // modem port that fills in the device name).
    std::optional<TAnswerField> OtherField = std::nullopt;
    bool InternetCard = false;  // a key of the Internet card, which a dial-up router has none of
};

// The key is one of the connection type's: every type's own keys, the keys
// of all types, and the Internet card's where the type uses one.
bool KeyAppliesTo(const TAnswersKey& key, TInetType type);

const std::vector<TAnswersKey>& AnswersKeys();
const std::vector<std::string>& AnswersSections();

// The key of an answer for the connection type; nullptr when no key stands for it.
const TAnswersKey* KeyOfField(TAnswerField field, TInetType type);

// "dhcp", "static", "pppoe", "dialup".
const char* InetTypeName(TInetType type);
std::optional<TInetType> InetTypeNamed(const std::string& name);

}  // namespace tamrix
