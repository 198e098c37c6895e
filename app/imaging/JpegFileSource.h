#pragma once

#include <QtGlobal>

#include <cstdio>
#include <vector>

#include <jpeglib.h>

// Feeds libjpeg from an open file in large reads. The library decodes on its
// fast path only while a few hundred bytes are in hand, so the small reads of
// its own file source send a good share of every file down the slow path.
// The source keeps its address in the decoder's client_data.
class JpegFileSource {
public:
    explicit JpegFileSource(std::FILE* file);
    JpegFileSource(const JpegFileSource&) = delete;
    JpegFileSource& operator=(const JpegFileSource&) = delete;

    // Becomes the decoder's source; call after jpeg_create_decompress.
    void attach(j_decompress_ptr info);

    // Bytes of the file the decoder has taken so far.
    [[nodiscard]] qint64 consumed() const { return fed_ - qint64(manager_.bytes_in_buffer); }

private:
    static boolean fill(j_decompress_ptr info);
    static void skip(j_decompress_ptr info, long count);

    jpeg_source_mgr manager_{};
    std::FILE* file_;
    bool started_ = false;
    qint64 fed_ = 0;
    std::vector<JOCTET> buffer_;
};
