// The one translation unit that compiles the stb_vorbis decoder. Debian ships it as a header whose
// implementation follows the declarations unless STB_VORBIS_HEADER_ONLY is defined; every other
// user defines that before including it. Clips are decoded from memory only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wunused-value"
#pragma clang diagnostic ignored "-Wsign-compare"
#endif
// Its internal assertions stay off in every build: damaged input must end in an error, never abort.
#ifndef NDEBUG
#define NDEBUG
#endif
#include <assert.h>
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
