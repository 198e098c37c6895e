#pragma once

#include "MemoryStream.h"
#include "TiffBuilder.h"

// A file's bytes in memory, a stream over them and a reader of that stream.
template <typename Reader>
struct InMemory {
    explicit InMemory(fixture::Bytes data)
        : bytes(std::move(data)), stream(bytes.data(), bytes.size()), reader(stream)
    {
    }

    fixture::Bytes bytes;
    exif::MemoryStream stream;
    Reader reader;
};
