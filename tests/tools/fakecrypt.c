/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Stands in for the C library's crypt in the test build of mkauth, so that
 * the tests can see what mkauth does when crypt has no usable result.
 * MKAUTH_FAKE_CRYPT picks the answer: "null" gives NULL, any other text is
 * returned as it is (for instance the failure token "*0"). */
#include <stdlib.h>
#include <string.h>

char* crypt(const char* key, const char* setting) {
    static char answer[64];
    const char* wanted = getenv("MKAUTH_FAKE_CRYPT");

    (void)key;
    (void)setting;
    if (wanted == NULL || strcmp(wanted, "null") == 0) return NULL;
    strncpy(answer, wanted, sizeof answer - 1);
    return answer;
}
