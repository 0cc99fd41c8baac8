// SPDX-License-Identifier: GPL-3.0-or-later
// The answers file: the wizard's answers as an INI file, one section per
// page ([lan], [admin], [logging], [internet], [dhcp], [cards]), so a disk
// can be built again without the window. What a file leaves out takes the
// value the wizard's box starts with. The admin password never stands in it
// in clear: only its hash ("auth = $1$$" and 22 characters, what mkauth
// prints).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "answers/answers.h"
#include "config/configfile.h"
#include "config/modulelist.h"

namespace tamrix {

class TModuleConf;

// The boxes' starting texts: the LAN 192.168.0.1/255.255.255.0, host names
// "tamrix", domains "localdomain", the modem's "ATZ" and dial on demand after
// 600 seconds, a DHCP-assigned Internet address.
TAnswers DefaultAnswers();

// Where an answer went wrong: the section and key it names (either may be
// empty for a fault of the file as a whole) and the message.
struct TAnswersError {
    std::string Section;
    std::string Key;
    std::string Message;
    int Line = 0;  // 1-based; 0 when no one line is at fault
};

// "[section] key: message", or as much of it as the error names.
std::string AnswersErrorText(const TAnswersError& error);

// Reads the whole text of an answers file into answers (which starts from
// DefaultAnswers()). Lines are "[section]", "key = value", blank, or a
// comment starting with ";" or "#", in UTF-8; blanks around names and values are
// dropped, and a value is taken to the end of its line as it stands. False
// at the first fault, with error saying where. adminFromElsewhere: the
// admin password comes another way, so [admin] may leave out auth.
bool ParseAnswers(const std::string& text, TAnswers& answers, TAnswersError& error, bool adminFromElsewhere = false);
// The same with a check of the caller's for every text value: why the value
// cannot be taken as it stands (the window: it is longer than its box), or
// nothing. A value the check refuses is told with its key and line.
struct TAnswersKey;
using TValueCheck = std::function<std::optional<std::string>(const TAnswersKey& key, const std::string& value)>;
bool ParseAnswers(const std::string& text, TAnswers& answers, TAnswersError& error, bool adminFromElsewhere,
                  const TValueCheck& check);

// True when the answers carry an ISP password in clear (PPPoE or dial-up).
bool HoldsISPPassword(const TAnswers& answers);

// What the build takes, once every page has checked and completed its boxes
// in the wizard's order. The first refusal comes back as the error, naming
// the answers-file key of the box the wizard would have focused, with the
// wizard's own message.
struct TCheckedAnswers {
    TConfigAnswers Config;   // the admin password as its hash alone
    TModuleAnswers Modules;  // with each card's dependency from the catalogue
    int Card1Index = -1;
    int Card2Index = -1;
};
// Whose answers CheckAnswers takes. An answers file's are held to every
// check of the pages and to the forms the file alone is held to. The
// window's pages' were held to the pages' own checks as each page was left:
// they are completed as the pages leave them and never refused, and an
// address the LAN page could not take stays as it is, for the build to refuse.
enum class TAnswersFrom { File, Pages };
bool CheckAnswers(const TAnswers& answers, const TModuleConf& catalogue, TCheckedAnswers& checked, TAnswersError& error,
                  TAnswersFrom from = TAnswersFrom::File);

// The answers file of these answers; every key the chosen Internet type uses
// is written. The admin password appears only as "auth", its hash (a typed
// one hashed as the road does), so the file holds the answers a build of
// them used.
std::string AnswersFileText(const TAnswers& answers);

// The answers that gave a build these configuration and card answers (as
// the window hands them to the build), the admin password hashed at once
// and left out; dhcpPoolSize is the size the DHCP page settled on.
TAnswers AnswersOfBuild(const TConfigAnswers& config, const TModuleAnswers& modules, std::int32_t dhcpPoolSize);

// "$1$$" and the 22 characters, as mkauth prints it; nothing for any other text.
std::optional<std::string> AuthHash(const std::string& mkauthLine);

}  // namespace tamrix
