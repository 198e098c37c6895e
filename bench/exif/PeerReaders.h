#pragma once

#include "ExifParam.h"

#include <string>

// The two libraries the reader is measured against, each reading a file's
// Exif data as it would for any caller.
void ReadWithLibexif(const std::string& path, bool tiff);
void ReadWithExiv2(const std::string& path);

// The record libexif's view of a file gives: each field from the same tag of
// the Exif IFD where its type is the accepted one, else the default.
bool LibexifRecord(const std::string& path, bool tiff, ExifParam* record);
