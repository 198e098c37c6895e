#pragma once

#include "ExifTree.h"

namespace exif {

// The Exif structure of a TIFF file: the tree read from offset 0 of the file.
class ExifTiff final : public ExifTree {
public:
    explicit ExifTiff(ByteStream& file) : ExifTree(file), reader_(file) {}
    ~ExifTiff() override { FreeAll(); }

    [[nodiscard]] Status Read() { return ReadTree(reader_); }

private:
    TiffReader reader_;
};

}  // namespace exif
