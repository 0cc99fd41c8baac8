// SPDX-License-Identifier: GPL-3.0-or-later
// An exclusively created temporary file beside a destination, renamed over
// it when complete and removed otherwise.
#pragma once

#include <cstddef>
#include <string>

namespace tamrix::gz {

class TempFile {
public:
    // Creates a new private file in the folder of `destination`.
    explicit TempFile(const std::string& destination);
    ~TempFile();  // removes the file unless committed
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    bool Write(const void* data, std::size_t count);
    // Flushes to stable storage, closes and renames over the destination.
    bool Commit();

private:
    void Discard();

    std::string destination_;
    std::string name_;
    int fd_ = -1;
};

// A source file opened for reading; -1 on failure.
int OpenSource(const char* path);
// Bytes read (0 at the end), negative on an error.
long ReadSome(int fd, void* buffer, std::size_t count);
void CloseSource(int fd);

}  // namespace tamrix::gz
