// SPDX-License-Identifier: GPL-3.0-or-later
// The admin password as the answers carry it: one value, either as typed
// (never written anywhere as it stands) or, where only its hash is known (an
// answers file, loaded settings, an opened disk), the 22 characters of its
// MD5-crypt hash; never both.
#pragma once

#include <string>

namespace tamrix {

class TAdminPassword {
public:
    TAdminPassword() = default;  // none given
    static TAdminPassword Typed(const std::string& password);
    // An empty hash is no password.
    static TAdminPassword Hashed(const std::string& hash);

    // A password typed or a hash kept.
    bool Given() const { return !FText.empty(); }
    // The hash this holds when that is what it holds; otherwise empty.
    const std::string& KeptHash() const;
    // The 22 characters the router checks: the typed password's hash (blanks
    // around it are part of it; none given hashes as the empty password), or
    // the hash kept. The one place the program hashes the admin password.
    std::string Auth() const;
    // From here on the password is its hash alone; the typed text is wiped.
    void KeepOnlyHash();
    // Back to none, the text overwritten before its memory is given back.
    void Wipe();

private:
    std::string FText;
    bool FHashed = false;
};

}  // namespace tamrix
