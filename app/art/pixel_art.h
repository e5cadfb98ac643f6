#pragma once
// Our sprites are small text files: a palette of characters, then rows of those characters, one
// row a line, several frames a file. This decoder turns them into RGBA pixels and knows no SDL, so
// the art can be checked without a window.
//
// File format (assets/sprites/NAME.txt):
//   # a comment line; blank lines are ignored outside frames
//   . = transparent          a palette entry: one character, '=', a colour
//   k = #1a1a2e              #RRGGBB or #RRGGBBAA
//   border 4                 a widget sprite drawn nine-sliced: its corners and edges keep this many
//                            pixels at every size (before the first frame)
//   pivot 0.5 0              the point of every frame that sits on the object's position, as fractions
//                            across from the left and up from the bottom (before the first frame;
//                            default 0.5 0.5, the centre): "0.5 0" stands a walker on its feet
//   frame idle               starts a frame named "idle"; its rows follow, all the same width
//   ..kk..
//   .kwwk.
//   frame walk1              the next frame; frames of one file may differ in size
//   ...
// A file with rows before any "frame" line has one frame named "0". Frames are also found by their
// index ("neko#2"). Every character in a row must be in the palette.

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tw::art {

/// One decoded picture.
struct PixelImage {
  /// Frame name as written after "frame" (or its index as text when unnamed).
  std::string name;
  /// Size in pixels.
  int width = 0;
  int height = 0;
  /// Pixels row by row from the top, 4 bytes each in the order R, G, B, A.
  std::vector<uint8_t> rgba;
};

/// All frames of one sprite file, in file order.
struct PixelArt {
  /// Sprite name: the file name without its ending.
  std::string name;
  std::vector<PixelImage> frames;
  /// Nine-slice border in pixels (corners and edges kept at widget size); 0 when not declared.
  int border = 0;
  /// The point drawn at the object's position: fractions across from the left, up from the bottom.
  float pivotX = 0.5f;
  float pivotY = 0.5f;

  /// The frame named `frame`, or with that index when `frame` is a number; nullptr when absent.
  const PixelImage* find(std::string_view frame) const;
};

/// A fault in a sprite file; what() reads "FILE:LINE: what is wrong".
class PixelArtError : public std::runtime_error {
 public:
  PixelArtError(const std::string& file, int line, const std::string& what);
  /// Name of the file and 1-based line of the fault (0 when the fault concerns the whole file).
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

/// Decodes the text of one sprite file; `fileName` only names it in errors. Throws PixelArtError.
PixelArt decodePixelArt(std::string_view text, const std::string& fileName);

/// Reads and decodes one file; the sprite is named after the file's stem. Throws PixelArtError.
PixelArt loadPixelArtFile(const std::filesystem::path& path);

/// Decodes every *.txt of a folder, by sprite name. Throws PixelArtError on the first bad file.
std::map<std::string, PixelArt> loadSpriteFolder(const std::filesystem::path& folder);

}  // namespace tw::art
