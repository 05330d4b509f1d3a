// The build variant, fixed at compile time by ENGINE_VARIANT. This is the only
// header that looks at the variant; everything else reads the constants below.
#pragma once

#include <cinttypes>

#define ENGINE_VARIANT_POPCNT 1
#define ENGINE_VARIANT_X64 2
#define ENGINE_VARIANT_W32 3
#define ENGINE_VARIANT_POSIX 4

#ifndef ENGINE_VARIANT
#define ENGINE_VARIANT ENGINE_VARIANT_POSIX
#endif

#if ENGINE_VARIANT == ENGINE_VARIANT_POPCNT
#define ENGINE_BUILD_TAG "POPCNT"
#define ENGINE_VERSION "1.260c4"
#define ENGINE_HARDWARE_POPCOUNT 1
#define ENGINE_POSIX_OPTIONS 0
#define ENGINE_SMALL_KING_SEE 0
#elif ENGINE_VARIANT == ENGINE_VARIANT_X64
#define ENGINE_BUILD_TAG "x64"
#define ENGINE_VERSION "1.260c4"
#define ENGINE_HARDWARE_POPCOUNT 0
#define ENGINE_POSIX_OPTIONS 0
#define ENGINE_SMALL_KING_SEE 1
#elif ENGINE_VARIANT == ENGINE_VARIANT_W32
#define ENGINE_BUILD_TAG "w32 no SSE2"
#define ENGINE_VERSION "1.260c4"
#define ENGINE_HARDWARE_POPCOUNT 0
#define ENGINE_POSIX_OPTIONS 0
#define ENGINE_SMALL_KING_SEE 1
#elif ENGINE_VARIANT == ENGINE_VARIANT_POSIX
#define ENGINE_BUILD_TAG "x86_64"
#define ENGINE_VERSION "1.260c4l"
#define ENGINE_HARDWARE_POPCOUNT 1
#define ENGINE_POSIX_OPTIONS 1
#define ENGINE_SMALL_KING_SEE 1
#else
#error "unknown ENGINE_VARIANT"
#endif

#define ENGINE_NAME "Orvanel " ENGINE_VERSION " " ENGINE_BUILD_TAG

// Banner lines after the name and the build date.
#define ENGINE_CREDIT_WINDOWS "Windows version by the Orvanel team"
#if ENGINE_VARIANT == ENGINE_VARIANT_POPCNT
#define ENGINE_BANNER_NOTES "Compiled with POPCNT support\n"
#elif ENGINE_VARIANT == ENGINE_VARIANT_POSIX
#define ENGINE_BANNER_NOTES "POSIX port by the Orvanel team\n" ENGINE_CREDIT_WINDOWS "\n"
#else
#define ENGINE_BANNER_NOTES ENGINE_CREDIT_WINDOWS "\n"
#endif

// Native test configurations may force software counting (x64 and w32 arithmetic).
#ifdef ENGINE_FORCE_SOFTWARE_POPCOUNT
#undef ENGINE_HARDWARE_POPCOUNT
#define ENGINE_HARDWARE_POPCOUNT 0
#endif

// Number formats of the info lines: unsigned in the reference builds, signed
// in the POSIX build's principal-variation line (same digits for real values).
#if ENGINE_POSIX_OPTIONS
#define INFO_LINE_FORMAT PRId64
#define INFO_TIME_FORMAT PRIu64
#else
#define INFO_LINE_FORMAT PRIu64
#define INFO_TIME_FORMAT PRIu64
#endif

namespace variant {
constexpr const char* kName = ENGINE_NAME;
constexpr bool kPosixOptions = ENGINE_POSIX_OPTIONS != 0;
constexpr bool kHardwarePopcount = ENGINE_HARDWARE_POPCOUNT != 0;
// The exchange test's king values differ by build; the answers do not.
constexpr bool kSmallKingSee = ENGINE_SMALL_KING_SEE != 0;
}  // namespace variant
