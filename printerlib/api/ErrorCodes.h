/*
 * Holds constants only: complete codes for Fail, and two bare class values to be combined with a
 * sense status.
 */
#pragma once

#include <cstdint>

// Detailed codes the printer API raises itself: class in bits 24 to 27, the
// code within the class below.
namespace mv820::code {

// Same value as ErrorClass combined with sense status 0xB010, so a missing medium has one code
// whether the library or the printer finds it.
constexpr uint32_t MediaMissing = 0x0200B010;
constexpr uint32_t MediaUnknown = 0x0200B070;
constexpr uint32_t NotInitialized = 0x04010201;
constexpr uint32_t PrinterOpen = 0x04010202;
constexpr uint32_t AlreadyOpen = 0x04010203;
constexpr uint32_t TooManyOpen = 0x04010204;
constexpr uint32_t NotOpen = 0x04010205;
constexpr uint32_t UnknownPrinter = 0x04010301;
constexpr uint32_t BadArgument = 0x04010302;
constexpr uint32_t NoSuchPaper = 0x04010303;
constexpr uint32_t BadImageFormat = 0x04010304;
constexpr uint32_t JobRunning = 0x04010305;
constexpr uint32_t ImageSizeMismatch = 0x04010306;
constexpr uint32_t ExifCannotOpen = 0x04010601;
constexpr uint32_t ExifUnusable = 0x04010602;
constexpr uint32_t OutOfMemory = 0x04020001;
constexpr uint32_t NoThread = 0x04020002;
constexpr uint32_t Unclassified = 0x04FFFFFF;

// The low 24 bits are zero, so a status can be OR-ed in unchanged.
constexpr uint32_t ConditionClass = 0x01000000;
constexpr uint32_t ErrorClass = 0x02000000;

} // namespace mv820::code
