// SPDX-License-Identifier: GPL-3.0-or-later
// The admin password as one value: what each form of it gives the router,
// and what it is once only its hash is kept.
#include <gtest/gtest.h>

#include <string>

#include "config/adminpassword.h"
#include "hash/md5crypt.h"

namespace tamrix {
namespace {

TEST(AdminPassword, EachFormGivesTheHashTheRouterChecks) {
    const std::string kept = MD5Crypt("kept");
    struct Case {
        const char* name;
        TAdminPassword password;
        bool given;
        std::string keptHash;
        std::string auth;
    };
    const Case cases[] = {
        {"none", TAdminPassword(), false, "", MD5Crypt("")},
        {"typed with blanks", TAdminPassword::Typed(" typed "), true, "", MD5Crypt(" typed ")},
        {"typed empty", TAdminPassword::Typed(""), false, "", MD5Crypt("")},
        {"a kept hash", TAdminPassword::Hashed(kept), true, kept, kept},
        // A disk's empty ADMIN_AUTH is no password, and no hash for its reader to take.
        {"an empty hash", TAdminPassword::Hashed(""), false, "", MD5Crypt("")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.password.Given(), c.given) << c.name;
        EXPECT_EQ(c.password.KeptHash(), c.keptHash) << c.name;
        EXPECT_EQ(c.password.Auth(), c.auth) << c.name;
        TAdminPassword hashed = c.password;
        hashed.KeepOnlyHash();
        EXPECT_EQ(hashed.KeptHash(), c.auth) << c.name;
        EXPECT_EQ(hashed.Auth(), c.auth) << c.name;
        hashed.Wipe();
        EXPECT_FALSE(hashed.Given()) << c.name;
        EXPECT_EQ(hashed.Auth(), MD5Crypt("")) << c.name;
    }
}

}  // namespace
}  // namespace tamrix
