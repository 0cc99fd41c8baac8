/* SPDX-License-Identifier: GPL-3.0-or-later */
/* mkauth: prints the MD5-crypt string of a password, with an empty salt,
 * as the C library's crypt computes it: "$1$$" and 22 characters. */
#include <crypt.h>
#include <stdio.h>

#define STATUS_USAGE 1
#define STATUS_NO_HASH 2

int main(int argc, char** argv) {
    const char* hash;

    if (argc != 2) {
        fputs("Usage: mkauth <password>\n", stderr);
        return STATUS_USAGE;
    }

    /* A C library without the MD5 method gives NULL or a failure token
     * beginning with '*'; neither is a hash worth printing. */
    hash = crypt(argv[1], "$1$");
    if (hash == NULL || hash[0] == '*') {
        fputs("mkauth: unable to compute the MD5 hash\n", stderr);
        return STATUS_NO_HASH;
    }

    /* A hash that never reached its reader must not look like success. */
    if (printf("%s\n", hash) < 0 || fflush(stdout) != 0) {
        fputs("mkauth: unable to write the MD5 hash\n", stderr);
        return STATUS_NO_HASH;
    }
    return 0;
}
