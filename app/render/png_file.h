#pragma once
// Pictures as PNG files (8-bit RGBA, no interlacing), written with zlib alone: the window's module
// then needs no image library, whose start is felt in every window's start-up.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace tw::render {

/// Writes `width` x `height` pixels of 4 bytes each (R, G, B, A), rows `pitch` bytes apart from the
/// top, to `path`. On failure returns false and, when `error` is given, says why.
bool writePngFile(const std::filesystem::path& path, int width, int height, const uint8_t* rgba, size_t pitch,
                  std::string* error = nullptr);

}  // namespace tw::render
