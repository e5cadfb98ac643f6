/*
 * Writes pictures with writePngFile and decodes them again with SDL_image, so an error in the
 * writer cannot be hidden by a matching error in a reader of its own. Noise pictures of several
 * shapes must come back byte for byte, and a path in a folder that does not exist must fail with a
 * message naming it.
 */
#include "render/png_file.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "temp_folder.h"

namespace tw::render {
namespace {

// The file read back by SDL_image as RGBA bytes, row after row; empty when it cannot be read.
std::vector<uint8_t> readBack(const std::filesystem::path& file, int& w, int& h) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  // w and h keep the caller's zeros here, so the size check fails and prints SDL_image's error.
  if (!loaded) return {};
  // RGBA32 means the byte order R, G, B, A on either endianness, which makes the bytes comparable.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return {};
  w = rgba->w, h = rgba->h;
  std::vector<uint8_t> bytes;
  for (int y = 0; y < h; ++y) {
    // SDL may pad its rows, so they are copied one at a time by pitch.
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    bytes.insert(bytes.end(), row, row + w * 4);
  }
  SDL_FreeSurface(rgba);
  return bytes;
}

TEST(PngFile, AnotherReaderGetsBackEveryByteOfThePicture) {
  struct Case {
    const char* what;
    int width, height;
    size_t padding;  // bytes after each row that are not the picture's
  };
  // Noise does not compress: the large one spans many data chunks.
  for (const Case& c : {Case{"one pixel", 1, 1, 0}, Case{"odd width, padded rows", 3, 5, 7},
                        Case{"noise over many chunks", 301, 207, 0}}) {
    // The padded case has 3 * 4 + 7 = 19 bytes from one row to the next.
    const size_t pitch = static_cast<size_t>(c.width) * 4 + c.padding;
    std::vector<uint8_t> pixels(pitch * static_cast<size_t>(c.height));
    std::mt19937 random(7);
    // The fixed seed repeats the same bytes on every run. Padding gets noise too, so padding
    // written into the picture would show up as wrong pixels.
    for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
    const auto file = testing_support::freshTestFolder() / "picture.png";
    std::string error;
    ASSERT_TRUE(writePngFile(file, c.width, c.height, pixels.data(), pitch, &error))
        << c.what << ": " << error;

    int w = 0, h = 0;
    const std::vector<uint8_t> read = readBack(file, w, h);
    ASSERT_EQ(w, c.width) << c.what << ": " << IMG_GetError();
    ASSERT_EQ(h, c.height) << c.what;
    // The expected bytes are the rows with their padding left out.
    std::vector<uint8_t> want;
    for (int y = 0; y < c.height; ++y)
      want.insert(want.end(), pixels.begin() + static_cast<long>(y * pitch),
                  pixels.begin() + static_cast<long>(y * pitch) + c.width * 4);
    EXPECT_EQ(read, want) << c.what;
  }
}

TEST(PngFile, AFileThatCannotBeWrittenIsReportedWithItsPath) {
  const auto file = testing_support::freshTestFolder() / "no such folder" / "picture.png";
  const uint8_t pixel[4] = {1, 2, 3, 4};
  std::string error;
  EXPECT_FALSE(writePngFile(file, 1, 1, pixel, 4, &error));
  EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace tw::render
