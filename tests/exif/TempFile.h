/*
 * Writes bytes to a uniquely named temporary file for tests that need a path; the object's
 * lifetime is the file's.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

// A file in the temporary folder holding the given bytes, removed at the end.
class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("exif-test-" + std::to_string(getpid()) + "-" + std::to_string(next_++)))
    {
        // The unnamed stream is destroyed at the end of this statement, so the data is flushed and
        // the file closed before a test opens it.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // A copy would remove the same file a second time.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() { std::filesystem::remove(path_); }

    const char* Path() const { return path_.c_str(); }

private:
    static inline int next_ = 0;
    std::filesystem::path path_;
};
