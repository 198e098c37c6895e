#ifndef EXIFPARAM_H
#define EXIFPARAM_H

/* The Exif 2.2 capture conditions of a photograph, as TA_GetExifParam fills
 * them and TA_SetAutoSetupParam takes them back: 40 bytes, host byte order
 * (little-endian), the same layout on every host. Rationals are kept as their
 * two words, never divided. A field whose tag is absent, or present with
 * another type, keeps its default: 0, except flash, which is 255. */

#include <stddef.h>
#include <stdint.h>

typedef struct ExifParam {
    uint16_t customRendered;        /* 0xA401, SHORT */
    uint16_t reserved;              /* always 0 */
    int32_t brightnessNumerator;    /* 0x9203, SRATIONAL */
    int32_t brightnessDenominator;
    uint16_t lightSource;           /* 0x9208, SHORT */
    uint16_t flash;                 /* 0x9209, SHORT; 255 when absent */
    uint16_t exposureMode;          /* 0xA402, SHORT */
    uint16_t whiteBalance;          /* 0xA403, SHORT */
    uint32_t digitalZoomNumerator;  /* 0xA404, RATIONAL */
    uint32_t digitalZoomDenominator;
    uint16_t sceneCaptureType;      /* 0xA406, SHORT */
    uint16_t sharpness;             /* 0xA40A, SHORT */
    uint16_t focalLengthIn35mmFilm; /* 0xA405, SHORT */
    uint16_t subjectDistanceRange;  /* 0xA40C, SHORT */
    uint16_t contrast;              /* 0xA408, SHORT */
    uint16_t saturation;            /* 0xA409, SHORT */
} ExifParam;

#ifdef __cplusplus
#define EXIFPARAM_ASSERT(condition, text) static_assert(condition, text)
#else
#define EXIFPARAM_ASSERT(condition, text) _Static_assert(condition, text)
#endif

EXIFPARAM_ASSERT(sizeof(ExifParam) == 40, "ExifParam is 40 bytes");
EXIFPARAM_ASSERT(offsetof(ExifParam, customRendered) == 0, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, reserved) == 2, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, brightnessNumerator) == 4, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, brightnessDenominator) == 8, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, lightSource) == 12, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, flash) == 14, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, exposureMode) == 16, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, whiteBalance) == 18, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, digitalZoomNumerator) == 20, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, digitalZoomDenominator) == 24, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, sceneCaptureType) == 28, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, sharpness) == 30, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, focalLengthIn35mmFilm) == 32, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, subjectDistanceRange) == 34, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, contrast) == 36, "ExifParam layout");
EXIFPARAM_ASSERT(offsetof(ExifParam, saturation) == 38, "ExifParam layout");

#undef EXIFPARAM_ASSERT

#endif /* EXIFPARAM_H */
