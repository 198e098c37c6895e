#pragma once

#include "ExifTree.h"
#include "MemoryStream.h"
#include "TiffBuilder.h"

// A TIFF structure in memory with a reader and a tree over it.
struct ParsedTiff {
    explicit ParsedTiff(fixture::Bytes data)
        : bytes(std::move(data)), stream(bytes.data(), bytes.size()), reader(stream), tree(stream)
    {
    }

    exif::Status ReadTree() { return tree.ReadTree(reader); }

    fixture::Bytes bytes;
    exif::MemoryStream stream;
    exif::TiffReader reader;
    exif::ExifTree tree;
};
