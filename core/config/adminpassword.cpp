// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/adminpassword.h"

#include <utility>

#include "hash/md5.h"
#include "hash/md5crypt.h"

namespace tamrix {

// Holds one string and a flag telling whether it is typed text or a hash, so that Auth hashes
// typed text on every call but passes a kept hash through unchanged.
TAdminPassword TAdminPassword::Typed(const std::string& password) {
    TAdminPassword p;
    p.FText = password;
    return p;
}

TAdminPassword TAdminPassword::Hashed(const std::string& hash) {
    TAdminPassword p;
    p.FText = hash;
    p.FHashed = !hash.empty();
    return p;
}

const std::string& TAdminPassword::KeptHash() const {
    static const std::string none;
    return FHashed ? FText : none;
}

std::string TAdminPassword::Auth() const { return FHashed ? FText : MD5Crypt(FText); }

void TAdminPassword::KeepOnlyHash() {
    // Must come before Wipe, which clears both the text and the flag that Auth reads.
    std::string hash = Auth();
    Wipe();
    FText = std::move(hash);
    FHashed = true;
}

void TAdminPassword::Wipe() {
    MD5WipeBytes(FText.data(), FText.size());
    FText.clear();
    FHashed = false;
}

}  // namespace tamrix
