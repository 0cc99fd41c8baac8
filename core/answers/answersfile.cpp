// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/answersfile.h"

#include <algorithm>
#include <map>
#include <set>

#include "answers/answerskeys.h"
#include "catalogue/netmods.h"
#include "config/pagechecks.h"
#include "net/ipcalcs.h"
#include "net/lanfigures.h"
#include "text/parse.h"
#include "text/printable.h"

namespace tamrix {
namespace {

// Reads an answers file into TAnswers, checks answers for a build and writes them out as a file
// again. ParseAnswers lets ReadSections cut the text into a map of sections, then stores the
// values over DefaultAnswers through the accessors of the key table, AnswersKeys. CheckAnswers
// takes such answers and works out the addresses, the DHCP pool and the cards into
// TCheckedAnswers. AnswersFileText walks the same key table in the other direction, and
// AnswersOfBuild makes its input from the figures of a build. Reading and checking stop at the
// first fault, told as one TAnswersError.
const char kCryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// An MD5 digest has 128 bits and a character of this alphabet carries 6, so 22 characters are
// needed.
constexpr std::size_t kHashLength = 22;

// Key names that would hold the admin password itself.
const std::set<std::string> kClearAdminKeys = {"password", "password1",     "password2", "passwd", "pass",
                                               "confirm",  "root_password", "rootpass",  "secret"};

const char kClearAdminMessage[] =
    "the admin password never stands in an answers file in clear; put the line that \"mkauth PASSWORD\" "
    "prints here as \"auth = $1$$...\", or leave auth out and give the password with --admin-password-stdin";

// A value with its outer quotes already removed, and its line counted from 1, kept so that
// ParseAnswers can still point at the line after the text is cut up.
struct TEntry {
    std::string Value;
    int Line = 0;
};

TAnswersError Fault(std::string section, std::string key, std::string message, int line = 0) {
    return TAnswersError{std::move(section), std::move(key), std::move(message), line};
}

// A value in double quotes keeps the blanks at its ends.
std::string Unquoted(const std::string& value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
    return value;
}

// A line break would end the value and start a line of its own; no box
// holds one, so none is written.
std::string Quoted(std::string value) {
    value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }), value.end());
    // Quotes are added just where reading would otherwise change the value: blanks at the ends
    // would be trimmed, and a leading quote could be taken for an outer one. A value \"a\" with
    // its own quotes is written with a second pair, of which Unquoted strips one. Quotes inside
    // need no escape.
    const bool needs = !value.empty() && (Trim(value) != value || value.front() == '"');
    return needs ? "\"" + value + "\"" : value;
}

// An empty or unknown word gives nullopt, not false, so ParseAnswers can refuse it instead of
// silently switching something off.
std::optional<bool> FlagValue(const std::string& value) {
    const std::string v = LowerCase(value);
    if (v == "yes" || v == "true" || v == "on" || v == "1") return true;
    if (v == "no" || v == "false" || v == "off" || v == "0") return false;
    return std::nullopt;
}

// Cuts the text into sections of entries; false at the first fault of form.
bool ReadSections(const std::string& text, std::map<std::string, std::map<std::string, TEntry>>& sections,
                  TAnswersError& error) {
    // Stays empty until the first section line, which is how a key standing too early is noticed.
    std::string section;
    int number = 0;
    // Notepad starts a file it saves as UTF-8 with a byte-order mark.
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view raw = std::string_view(text).substr(start, end - start);
        // CR LF counts as one line break, a lone CR or LF as one too, so the line numbers fit
        // files of either kind. On a last line without a break, start ends up past the text and
        // the loop stops.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        ++number;
        // Tested before comments are skipped, so a NUL byte is refused in a comment line too. The
        // UTF-8 test comes after the skip, so comments may be in another encoding.
        if (raw.find('\0') != std::string_view::npos) {
            error = Fault(section, "", "the line holds a NUL byte", number);
            return false;
        }
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // This also refuses a line that is a lone \"[\", so the size() - 2 below cannot wrap
            // around.
            if (line.back() != ']') {
                error = Fault("", "", "a section line must end in \"]\"", number);
                return false;
            }
            section = LowerCase(Trim(line.substr(1, line.size() - 2)));
            const auto& known = AnswersSections();
            if (std::find(known.begin(), known.end(), section) == known.end()) {
                error = Fault(section, "", "unknown section", number);
                return false;
            }
            if (sections.count(section)) {
                error = Fault(section, "", "the section appears twice", number);
                return false;
            }
            // Creates the section even if no key follows, so that a bare header counts for the
            // test for repeats and for the required sections in ParseAnswers.
            sections[section];
            continue;
        }
        // The first \"=\" divides the line, so a value may hold further ones.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = Fault(section, "", "expected \"key = value\", got \"" + line + "\"", number);
            return false;
        }
        const std::string key = LowerCase(Trim(line.substr(0, equals)));
        if (section.empty()) {
            error = Fault("", key, "the key stands before any section", number);
            return false;
        }
        if (section == "admin" && kClearAdminKeys.count(key)) {
            error = Fault(section, key, kClearAdminMessage, number);
            return false;
        }
        if (sections[section].count(key)) {
            error = Fault(section, key, "the key is given twice", number);
            return false;
        }
        // The router and the wizard's boxes take text as UTF-8; other bytes would reach them changed.
        if (!IsUtf8(raw)) {
            error = Fault(section, key, "the line is not UTF-8 text; save the file as UTF-8", number);
            return false;
        }
        // Trimming comes before unquoting: the blanks around the quotes go and those inside them
        // stay.
        sections[section][key] = TEntry{Unquoted(Trim(line.substr(equals + 1))), number};
    }
    return true;
}

// The search goes on past a row that belongs to another connection type, so one name can have a
// row for each type. With anyType the type is ignored, which lets ParseAnswers tell a misplaced
// key from an unknown one.
const TAnswersKey* FindKey(const std::string& section, const std::string& key, TInetType type, bool anyType) {
    for (const TAnswersKey& k : AnswersKeys()) {
        if (section != k.Section || key != k.Key) continue;
        if (anyType || KeyAppliesTo(k, type)) return &k;
    }
    return nullptr;
}

// A refusal of a page, told at the key of the answer it names.
TAnswersError RefusalAt(const TPageRefusal& refusal, TInetType type) {
    // TAnswers keeps no line numbers, so the fault names the section and key alone. A field
    // without a key leaves just the message.
    const TAnswersKey* key = KeyOfField(refusal.Focus, type);
    return key ? Fault(key->Section, key->Key, refusal.Message) : Fault("", "", refusal.Message);
}

std::optional<TIPAddress> TryAddress(const std::string& text) {
    try {
        return TIPAddress(text);
    } catch (const EIPAddress&) {
        return std::nullopt;
    }
}

// An address whose bits make a netmask the router can use.
bool IsNetmaskText(const std::string& text) {
    // The text has to parse as an address first; SetNetmask is not reached with text that fails.
    std::optional<TIPAddress> netmask = TryAddress(text);
    if (!netmask) return false;
    netmask->SetNetmask(text);
    return IsContiguousNetmask(*netmask);
}

}  // namespace

// These values stand for the keys a file leaves out. A key given with an empty value is not left
// out: ParseAnswers stores the empty text over the default.
TAnswers DefaultAnswers() {
    TAnswers a;
    a.Config.LocalIP = kDefaultLocalIP;
    a.Config.LocalNetmask = kDefaultLocalNetmask;
    a.Config.InetType = TInetType::Dhcp;
    a.Config.Dhcp.HostName = "tamrix";
    a.Config.Static.HostName = "tamrix";
    a.Config.Static.DomainName = "localdomain";
    a.Config.PPPoE.HostName = "tamrix";
    a.Config.PPPoE.DomainName = "localdomain";
    a.Config.Dialup.InitString = "ATZ";
    a.Config.Dialup.DialOnDemand = true;
    a.Config.Dialup.Timeout = "600";
    a.Config.Dialup.HostName = "tamrix";
    a.Config.Dialup.DomainName = "localdomain";
    return a;
}

std::string AnswersErrorText(const TAnswersError& error) {
    std::vector<std::string> place;
    if (!error.Section.empty()) place.push_back("[" + error.Section + "]");
    if (!error.Key.empty()) place.push_back(error.Key);
    if (error.Line > 0)
        place.push_back(place.empty() ? "line " + std::to_string(error.Line)
                                      : "(line " + std::to_string(error.Line) + ")");
    std::string text;
    for (const std::string& part : place) text += (text.empty() ? "" : " ") + part;
    return text.empty() ? error.Message : text + ": " + error.Message;
}

// Accepts exactly 26 characters, the four of the prefix with its empty salt and the 22 of the
// hash, and returns the 22 without the prefix.
std::optional<std::string> AuthHash(const std::string& line) {
    const std::string prefix = "$1$$";
    if (line.size() != prefix.size() + kHashLength || line.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string hash = line.substr(prefix.size());
    if (hash.find_first_not_of(kCryptAlphabet) != std::string::npos) return std::nullopt;
    return hash;
}

bool ParseAnswers(const std::string& text, TAnswers& answers, TAnswersError& error, bool adminFromElsewhere) {
    return ParseAnswers(text, answers, error, adminFromElsewhere, nullptr);
}

bool ParseAnswers(const std::string& text, TAnswers& answers, TAnswersError& error, bool adminFromElsewhere,
                  const TValueCheck& check) {
    // The caller's answers are overwritten at once. After a false return they hold the defaults
    // and whatever was stored before the fault, so they are no usable result.
    answers = DefaultAnswers();
    std::map<std::string, std::map<std::string, TEntry>> sections;
    if (!ReadSections(text, sections, error)) return false;

    for (const char* required : {"admin", "cards"}) {
        if (std::string(required) == "admin" && adminFromElsewhere) continue;
        if (!sections.count(required)) {
            error = Fault(required, "", "missing section");
            return false;
        }
    }

    // Indexing adds an empty section if the file has none, and the default type then stands.
    auto& internet = sections["internet"];
    if (const auto type = internet.find("type"); type != internet.end()) {
        const std::optional<TInetType> named = InetTypeNamed(LowerCase(type->second.Value));
        if (!named) {
            error = Fault("internet", "type",
                          "bad value \"" + type->second.Value + "\": expected dhcp, static, pppoe or dialup",
                          type->second.Line);
            return false;
        }
        answers.Config.InetType = *named;
        // The type is settled before the loop because it decides which keys apply, wherever its
        // line stands in the file. It is removed so that the loop does not look it up as an
        // ordinary key.
        internet.erase(type);
    }
    const TInetType type = answers.Config.InetType;

    // An address without a netmask takes its class netmask, as leaving the address box does.
    if (const auto& lan = sections["lan"]; lan.count("ip") && !lan.count("netmask"))
        answers.Config.LocalNetmask.clear();

    // The map goes through sections and keys by name, so of several faults found here the one told
    // first need not be the first in the file: [admin] comes before [lan] even if it stands below
    // it.
    for (const auto& [section, entries] : sections) {
        for (const auto& [name, entry] : entries) {
            const TAnswersKey* key = FindKey(section, name, type, false);
            if (!key) {
                const bool otherType = FindKey(section, name, type, true) != nullptr;
                error = Fault(section, name,
                              otherType ? std::string("not a key of type = ") + InetTypeName(type) : "unknown key",
                              entry.Line);
                return false;
            }
            if (key->Flag) {
                const std::optional<bool> flag = FlagValue(entry.Value);
                if (!flag) {
                    error = Fault(section, name, "bad value \"" + entry.Value + "\": expected yes or no", entry.Line);
                    return false;
                }
                *key->Flag(answers) = *flag;
            } else if (section == "admin" && name == "auth") {
                const std::optional<std::string> hash = AuthHash(entry.Value);
                if (!hash) {
                    error = Fault(section, name,
                                  "bad value: expected what \"mkauth PASSWORD\" prints, \"$1$$\" and 22 characters "
                                  "of ./0-9A-Za-z",
                                  entry.Line);
                    return false;
                }
                // The hash's form is tested first, so a malformed auth line is told as such even
                // when the password comes from elsewhere.
                if (adminFromElsewhere) {
                    error =
                        Fault(section, name, "the admin password is also given on standard input; keep one of the two",
                              entry.Line);
                    return false;
                }
                answers.Config.AdminPassword = TAdminPassword::Hashed(*hash);
            } else {
                // The caller's check may be empty. It sees text values alone, not flags or auth,
                // and its message is told at the value's own line.
                if (check)
                    if (const std::optional<std::string> refusal = check(*key, entry.Value)) {
                        error = Fault(section, name, *refusal, entry.Line);
                        return false;
                    }
                *key->Text(answers) = entry.Value;
            }
        }
    }
    return true;
}

// Looks at the chosen connection type alone: a PPPoE password left over while the type is Dhcp
// does not count, and AnswersFileText would not write it either.
bool HoldsISPPassword(const TAnswers& a) {
    if (a.Config.InetType == TInetType::PPPoE) return !a.Config.PPPoE.Password.empty();
    if (a.Config.InetType == TInetType::Dialup) return !a.Config.Dialup.Password.empty();
    return false;
}

// Every refusal below depends on the answers coming from a file; with another source the method
// returns true and completes what it can. After false, checked is only partly filled.
bool CheckAnswers(const TAnswers& answers, const TModuleConf& catalogue, TCheckedAnswers& checked, TAnswersError& error,
                  TAnswersFrom from) {
    const bool file = from == TAnswersFrom::File;
    const TConfigAnswers& in = answers.Config;
    const TInetType type = in.InetType;
    checked = TCheckedAnswers{};
    TConfigAnswers& c = checked.Config;
    // The copy is completed field by field, while the checks go on reading the answers as given
    // through in.
    c = in;

    // The LAN page puts a usable value back in place of a refused one; a
    // file has no one to see that, so such a value is refused instead.
    std::optional<TIPAddress> lan = TryAddress(in.LocalIP);
    if (!lan && file) {
        error = Fault("lan", "ip", EIPAddress::ForText(in.LocalIP).what());
        return false;
    }
    // An empty netmask is no fault here and is left to CompleteLanPage. The message depends on the
    // text: a usable netmask was refused for lack of host addresses, anything else for not being a
    // netmask.
    if (lan && file && !Trim(in.LocalNetmask).empty() && TakeLanNetmask(*lan, in.LocalNetmask)) {
        error = IsNetmaskText(in.LocalNetmask)
                    ? Fault("lan", "netmask", "\"" + in.LocalNetmask + "\" leaves no host addresses for " + in.LocalIP)
                    : Fault("lan", "netmask", EIPAddress::ForText(in.LocalNetmask).what());
        return false;
    }
    // Worked out even if the address could not be read, because the DHCP pool below needs the
    // page; in that case the typed LAN values stay in c.
    const TLanPage page = CompleteLanPage(in.LocalIP, in.LocalNetmask);
    if (lan) {
        c.LocalIP = page.LocalIP;
        c.LocalNetmask = page.LocalNetmask;
        c.LocalBroadcast = page.Broadcast;
        c.LocalNetwork = page.Network;
    }

    // ParseAnswers lets a missing auth pass, so it is caught here. A caller that has the password
    // from elsewhere must put it into the answers before this call.
    if (file && !in.AdminPassword.Given()) {
        error = Fault("admin", "auth", "You must supply a password.");
        return false;
    }
    // From here on the password is its hash alone; the copy of the typed one goes.
    c.AdminPassword.KeepOnlyHash();

    // In the pages' order: the log server, then the Internet page's own checks and its names.
    TPageCheck refusal;
    // Each further check runs only while refusal is empty, so the first one in page order is
    // reported. The ISP password is passed twice because a file has no second entry to compare it
    // with.
    if (file) refusal = CheckSyslogServer(in.SyslogServer);
    if (file && !refusal && type == TInetType::PPPoE)
        refusal = CheckPPPoEBoxes({in.PPPoE.UserName, in.PPPoE.Password, in.PPPoE.Password, in.PPPoE.PrimaryDNS});
    else if (file && !refusal && type == TInetType::Dialup)
        refusal = CheckDialupBoxes({in.Dialup.UserName, in.Dialup.Password, in.Dialup.Password, in.Dialup.DeviceName});
    if (file && !refusal) refusal = CheckInternetNames(in);
    if (refusal) {
        error = RefusalAt(*refusal, type);
        return false;
    }

    if (in.DHCPServer) {
        const TDhcpPool pool = CompleteDhcpPage(page, answers.DhcpPoolSize);
        std::int32_t typed = 0;
        // A size is accepted only if CompleteDhcpPage kept it: if 500 were typed and the pool came
        // out at 100, the file would be refused and not quietly given 100. An empty size takes the
        // pool as it comes.
        if (file && !answers.DhcpPoolSize.empty() &&
            (!TIPAddress::TryStrToInt(answers.DhcpPoolSize, typed) || typed != pool.Size)) {
            error = Fault("dhcp", "pool_size",
                          "bad value \"" + answers.DhcpPoolSize + "\": expected " + DhcpPoolSizesText(pool));
            return false;
        }
        c.DhcpStartIP = pool.StartIP;
        c.DhcpEndIP = pool.EndIP;
    }

    TModuleAnswers& m = checked.Modules;
    m.Dialup = type == TInetType::Dialup;
    m.PPP = NeedsPPP(type);
    const TCardAnswers* cards[] = {&answers.Card1, &answers.Card2};
    TCardAnswers* outs[] = {&m.Card1, &m.Card2};
    int* indexes[] = {&checked.Card1Index, &checked.Card2Index};
    // A dial-up router has one network card, so Card2 and its index keep their initial values even
    // if the file fills them in.
    for (int n = 1; n <= (m.Dialup ? 1 : 2); ++n) {
        const TCardAnswers& typed = *cards[n - 1];
        const TCardBoxes card = NormalisedCard(typed.Driver, typed.IOAddress, &catalogue);
        const std::string irq = Trim(typed.IRQ);
        if (file) refusal = CheckCardDriver(card, n);
        if (file && !refusal) refusal = CheckCardValues(card.IOAddress, irq, n);
        // The lengths are checked on the text as typed, not on the trimmed and normalised values.
        if (file && !refusal) refusal = CheckCardLengths(typed.IOAddress, typed.IRQ, n);
        if (refusal) {
            error = RefusalAt(*refusal, type);
            return false;
        }
        *outs[n - 1] = TCardAnswers{card.Driver, card.IOAddress, irq};
        *indexes[n - 1] = card.Index;
    }
    // Comes last because it works on m, which must already hold the connection type and the final
    // drivers.
    LookUpDependencies(m, catalogue);
    return true;
}

// Writes the keys of the chosen connection type alone, since ParseAnswers refuses those of
// another; what was entered for other types is not saved.
std::string AnswersFileText(const TAnswers& answers) {
    TAnswers a = answers;
    // A typed password is saved as its hash; none typed and none kept leaves auth out.
    if (a.Config.AdminPassword.Given()) a.Config.AdminPassword.KeepOnlyHash();
    const TInetType type = a.Config.InetType;
    std::string text =
        "; Answers of the Tamrix Disk Creator; build the disk again with\n"
        ";   tamrix-mkdisk --answers FILE\n";
    for (const std::string& section : AnswersSections()) {
        // The header is written even if no key follows, so a file without auth still has its
        // [admin] section, which ParseAnswers requires.
        text += "\n[" + section + "]\n";
        if (section == "internet") text += std::string("type = ") + InetTypeName(type) + "\n";
        for (const TAnswersKey& key : AnswersKeys()) {
            if (section != key.Section || !KeyAppliesTo(key, type)) continue;
            if (key.Flag) {
                text += std::string(key.Key) + " = " + (*key.Flag(a) ? "yes" : "no") + "\n";
            } else if (key.Text) {
                text += std::string(key.Key) + " = " + Quoted(*key.Text(a)) + "\n";
            } else if (const std::string& hash = a.Config.AdminPassword.KeptHash(); !hash.empty()) {
                // Puts back the prefix that AuthHash strips, so the line reads back to the same
                // hash.
                text += std::string(key.Key) + " = " + Quoted("$1$$" + hash) + "\n";
            }
        }
    }
    return text;
}

// Goes from a build back to the answers behind it, so that the result can be saved and completed
// again by CheckAnswers.
TAnswers AnswersOfBuild(const TConfigAnswers& config, const TModuleAnswers& modules, std::int32_t dhcpPoolSize) {
    TAnswers a;
    a.Config = config;
    // No password typed and none kept: the file says so by leaving auth out.
    if (config.AdminPassword.Given()) a.Config.AdminPassword.KeepOnlyHash();
    // The derived figures and the pool are worked out again from the boxes.
    a.Config.LocalBroadcast.clear();
    a.Config.LocalNetwork.clear();
    a.Config.DhcpStartIP.clear();
    a.Config.DhcpEndIP.clear();
    // Without the DHCP server the size stays empty, which stands for the wizard's own share and
    // not for a pool of none.
    if (config.DHCPServer) a.DhcpPoolSize = std::to_string(dhcpPoolSize);
    a.Card1 = modules.Card1;
    a.Card2 = modules.Card2;
    return a;
}

}  // namespace tamrix
