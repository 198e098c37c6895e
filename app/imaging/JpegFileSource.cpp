#include "JpegFileSource.h"

#include <jerror.h>

namespace {

constexpr std::size_t ReadSize = 256 * 1024;
constexpr JOCTET EndOfImage[] = {0xFF, JPEG_EOI};

void nothing(j_decompress_ptr) {}

} // namespace

JpegFileSource::JpegFileSource(std::FILE* file)
    : file_(file)
    , buffer_(ReadSize)
{
    manager_.init_source = nothing;
    manager_.fill_input_buffer = fill;
    manager_.skip_input_data = skip;
    manager_.resync_to_restart = jpeg_resync_to_restart;
    manager_.term_source = nothing;
}

void JpegFileSource::attach(j_decompress_ptr info)
{
    info->client_data = this;
    info->src = &manager_;
}

// An empty file is an error; a file that ends early gets an end marker after
// a warning, as the library expects of every source.
boolean JpegFileSource::fill(j_decompress_ptr info)
{
    auto* source = static_cast<JpegFileSource*>(info->client_data);
    const std::size_t count = std::fread(source->buffer_.data(), 1, source->buffer_.size(), source->file_);
    if (count == 0) {
        if (!source->started_)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source->fed_ += qint64(sizeof EndOfImage);
        source->manager_.next_input_byte = EndOfImage;
        source->manager_.bytes_in_buffer = sizeof EndOfImage;
        return TRUE;
    }
    source->started_ = true;
    source->fed_ += qint64(count);
    source->manager_.next_input_byte = source->buffer_.data();
    source->manager_.bytes_in_buffer = count;
    return TRUE;
}

void JpegFileSource::skip(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* manager = info->src;
    auto remaining = static_cast<std::size_t>(count);
    while (remaining > manager->bytes_in_buffer) {
        remaining -= manager->bytes_in_buffer;
        fill(info);
    }
    manager->next_input_byte += remaining;
    manager->bytes_in_buffer -= remaining;
}
