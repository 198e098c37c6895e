// Writes the sample photographs into a folder: the fuzzer's seed corpus.
#include "SampleFiles.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Creates missing parent folders too, and accepts a folder that already exists.
    std::filesystem::create_directories(folder);
    for (const auto& sample : fixture::SampleFiles()) {
        std::ofstream out(folder / sample.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(sample.bytes.data()),
                  static_cast<std::streamsize>(sample.bytes.size()));
        // A failed open also lands here, because it leaves the stream failed and the write does
        // nothing. Samples written earlier stay in the folder.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / sample.name).c_str());
            return 1;
        }
    }
    return 0;
}
