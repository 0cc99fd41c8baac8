/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Loaded with LD_PRELOAD into a process that writes a floppy: every read of
 * the file or device named by TAMRIX_SHIM_TARGET that covers the byte offset
 * TAMRIX_SHIM_FLIP comes back with that byte changed, as a medium would give
 * back a sector it did not keep; one that covers TAMRIX_SHIM_FAIL fails with
 * EIO, as an unreadable sector does. A write of the target that covers
 * TAMRIX_SHIM_STALL first creates the file TAMRIX_SHIM_STALLED and waits up
 * to 20 seconds (less when a signal comes), as a slow drive would, so that a
 * test can interrupt a build half-way. Nothing else is touched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static int IsTarget(int fd) {
    const char* target = getenv("TAMRIX_SHIM_TARGET");
    struct stat a, b;
    if (target == NULL || fstat(fd, &a) != 0 || stat(target, &b) != 0) return 0;
    if (S_ISBLK(a.st_mode)) return S_ISBLK(b.st_mode) && a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

static void Flip(int fd, void* buffer, ssize_t got, off_t offset) {
    const char* flip = getenv("TAMRIX_SHIM_FLIP");
    if (flip == NULL || got <= 0 || !IsTarget(fd)) return;
    const off_t at = (off_t)strtoll(flip, NULL, 10);
    if (at >= offset && at < offset + got) ((unsigned char*)buffer)[at - offset] ^= 0xFF;
}

// True when this read of the target covers the offset that cannot be read.
static int Unreadable(int fd, size_t count, off_t offset) {
    const char* fail = getenv("TAMRIX_SHIM_FAIL");
    if (fail == NULL) return 0;
    const off_t at = (off_t)strtoll(fail, NULL, 10);
    if (at < offset || at >= offset + (off_t)count || !IsTarget(fd)) return 0;
    errno = EIO;
    return 1;
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, void*, size_t, off_t);
    if (real == NULL) real = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread");
    if (Unreadable(fd, count, offset)) return -1;
    const ssize_t got = real(fd, buffer, count, offset);
    Flip(fd, buffer, got, offset);
    return got;
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    static ssize_t (*real)(int, void*, size_t, off_t);
    if (real == NULL) real = (ssize_t(*)(int, void*, size_t, off_t))dlsym(RTLD_NEXT, "pread64");
    if (Unreadable(fd, count, offset)) return -1;
    const ssize_t got = real(fd, buffer, count, offset);
    Flip(fd, buffer, got, offset);
    return got;
}

ssize_t read(int fd, void* buffer, size_t count) {
    static ssize_t (*real)(int, void*, size_t);
    if (real == NULL) real = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    const ssize_t got = real(fd, buffer, count);
    if (offset >= 0) Flip(fd, buffer, got, offset);
    return got;
}

// A write of the target that reaches the stall offset waits, once, after saying so.
static void Stall(int fd, size_t count) {
    static int stalled = 0;
    const char* stall = getenv("TAMRIX_SHIM_STALL");
    const char* marker = getenv("TAMRIX_SHIM_STALLED");
    if (stall == NULL || marker == NULL || stalled || !IsTarget(fd)) return;
    const off_t offset = lseek(fd, 0, SEEK_CUR);
    const off_t at = (off_t)strtoll(stall, NULL, 10);
    if (offset < 0 || at < offset || at >= offset + (off_t)count) return;
    stalled = 1;
    const int saved = errno;
    const int made = open(marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (made >= 0) close(made);
    struct timespec wait = {20, 0};
    nanosleep(&wait, NULL);
    errno = saved;
}

ssize_t write(int fd, const void* data, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (real == NULL) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    Stall(fd, count);
    return real(fd, data, count);
}
