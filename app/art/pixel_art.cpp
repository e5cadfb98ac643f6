/*
 * Turns sprite text into RGBA frames with a decoder that goes through the text once, line by line.
 * Settings and palette entries are taken until the first frame opens; from then on lines are pixel
 * rows, looked up in the palette and appended to the open frame. A frame is checked and stored
 * when the next one starts or the text ends. Faults are thrown as PixelArtError with the line
 * number, so no partly decoded sprite is returned. The file and folder loaders build on the same
 * decoder.
 */
#include "art/pixel_art.h"

#include <array>
#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace tw::art {
namespace {

// Dropping '\r' lets files with Windows line endings decode alike. Trailing spaces go too, so a
// row cannot end in a space pixel.
std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view trimLeft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// "#RRGGBB", "#RRGGBBAA" or "transparent".
std::optional<std::array<uint8_t, 4>> parseColour(std::string_view text) {
  if (text == "transparent") return std::array<uint8_t, 4>{0, 0, 0, 0};
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text[0] != '#') return std::nullopt;
  // Alpha starts opaque and is overwritten only by the nine-character form.
  std::array<uint8_t, 4> rgba{0, 0, 0, 255};
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    auto hi = hexDigit(text[i + 1]);
    auto lo = hexDigit(text[i + 2]);
    if (!hi || !lo) return std::nullopt;
    // Each pair of digits fills one channel: in "#1a1a2e" the first pair gives 1 * 16 + 10 = 26
    // for red.
    rgba[i / 2] = static_cast<uint8_t>(*hi * 16 + *lo);
  }
  return rgba;
}

class Decoder {
 public:
  explicit Decoder(const std::string& fileName) : file_(fileName) {}

  // Good for one call per Decoder: the result is moved out and the line count and palette are not
  // reset.
  PixelArt run(std::string_view text) {
    size_t start = 0;
    // With <= a text ending in a newline yields one last empty line, which readLine skips; an
    // empty text also passes once and then fails for having no frames.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++line_;
      readLine(trimRight(text.substr(start, end - start)));
      start = end + 1;
    }
    // No "frame" line follows the last frame, so it is closed here.
    finishFrame();
    if (art_.frames.empty()) throw PixelArtError(file_, 0, "no pixel rows");
    return std::move(art_);
  }

 private:
  // The order of the tests matters. Comments and "frame" lines are recognised even inside a frame,
  // so a row cannot begin with '#' or "frame ". Leading spaces are kept, as they may be pixels.
  void readLine(std::string_view line) {
    if (line.empty() || line.front() == '#') return;
    if (line.starts_with("frame ") || line == "frame") {
      finishFrame();
      std::string name(trimLeft(line.substr(5)));
      // The previous frame is already stored, so the size is this frame's index: an unnamed third
      // frame is called "2".
      if (name.empty()) name = std::to_string(art_.frames.size());
      startFrame(std::move(name));
      return;
    }
    if (!current_ && line.starts_with("border ")) {
      readBorder(trimLeft(line.substr(7)));
      return;
    }
    if (!current_ && line.starts_with("pivot ")) {
      readPivot(trimLeft(line.substr(6)));
      return;
    }
    // Palette entries come before the first frame; after it every line is a row, so '=' may be a pixel.
    if (!current_ && isPaletteLine(line)) {
      readPaletteEntry(line);
      return;
    }
    readRow(line);
  }

  void readBorder(std::string_view value) {
    int pixels = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pixels);
    // Comparing `end` with the end of the text refuses trailing characters, so "4px" fails
    // although 4 was parsed.
    if (error != std::errc() || end != value.data() + value.size() || pixels < 1)
      throw PixelArtError(
          file_, line_,
          "border: expected a whole number of pixels from 1, found '" + std::string(value) + "'");
    art_.border = pixels;
  }

  // "pivot X Y": fractions of the frame from its left and from its bottom, each 0..1.
  void readPivot(std::string_view value) {
    std::istringstream in{std::string(value)};
    float x = -1, y = -1;
    std::string rest;
    // The extra read into `rest` must fail; if it succeeds, something follows the two numbers.
    if (!(in >> x >> y) || (in >> rest) || x < 0 || x > 1 || y < 0 || y > 1)
      throw PixelArtError(
          file_, line_,
          "pivot: expected two fractions from 0 to 1 (across from the left, up from the bottom), "
          "found '" +
              std::string(value) + "'");
    art_.pivotX = x;
    art_.pivotY = y;
  }

  // "c = colour": one character, then '=' after optional spaces.
  static bool isPaletteLine(std::string_view line) {
    // readLine has already returned on empty lines, so there is a first character to skip.
    std::string_view rest = trimLeft(line.substr(1));
    return !rest.empty() && rest.front() == '=';
  }

  void readPaletteEntry(std::string_view line) {
    char key = line.front();
    std::string_view value = trimLeft(trimLeft(line.substr(1)).substr(1));
    auto colour = parseColour(value);
    if (!colour)
      throw PixelArtError(file_, line_,
                          "bad colour '" + std::string(value) + "' (want #RRGGBB, #RRGGBBAA or transparent)");
    // A repeated key replaces the earlier colour. The unsigned cast must match the one in readRow,
    // or bytes above 127 would not be found.
    palette_[static_cast<unsigned char>(key)] = *colour;
  }

  void startFrame(std::string name) {
    current_ = PixelImage{};
    current_->name = std::move(name);
    // Kept because finishFrame runs when line_ has moved on; its errors should point at the line
    // that opened the frame.
    frameLine_ = line_;
  }

  void readRow(std::string_view row) {
    if (!current_) startFrame("0");
    // Rows are never empty, so width 0 means that no row has been read yet and this one sets the
    // width.
    if (current_->width == 0) current_->width = static_cast<int>(row.size());
    if (static_cast<int>(row.size()) != current_->width)
      throw PixelArtError(file_, line_,
                          "row is " + std::to_string(row.size()) + " pixels wide, the frame's first row is " +
                              std::to_string(current_->width));
    for (size_t column = 0; column < row.size(); ++column) {
      auto found = palette_.find(static_cast<unsigned char>(row[column]));
      if (found == palette_.end())
        throw PixelArtError(file_, line_,
                            "character '" + std::string(1, row[column]) + "' in column " +
                                std::to_string(column + 1) + " is not in the palette");
      // Appending whole rows of equal length keeps rgba at width * height * 4 bytes.
      current_->rgba.insert(current_->rgba.end(), found->second.begin(), found->second.end());
    }
    ++current_->height;
  }

  // Does nothing when no frame is open, as at the first "frame" line, so callers need not check.
  void finishFrame() {
    if (!current_) return;
    if (current_->height == 0)
      throw PixelArtError(file_, frameLine_, "frame '" + current_->name + "' has no rows");
    for (const auto& other : art_.frames)
      if (other.name == current_->name)
        throw PixelArtError(file_, frameLine_, "frame name '" + current_->name + "' used twice");
    art_.frames.push_back(std::move(*current_));
    current_.reset();
  }

  std::string file_;
  int line_ = 0;
  int frameLine_ = 0;
  std::map<unsigned char, std::array<uint8_t, 4>> palette_;
  // Holds a value while a frame is open, which is also what ends the palette and settings section.
  std::optional<PixelImage> current_;
  PixelArt art_;
};

}  // namespace

PixelArtError::PixelArtError(const std::string& file, int line, const std::string& what)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + what), file_(file), line_(line) {}

// Names win over indices: if the first frame is named "1", asking for "1" gives that one and not
// the second frame. The pointer refers into `frames` and is good only while that vector is
// unchanged.
const PixelImage* PixelArt::find(std::string_view frame) const {
  for (const auto& image : frames)
    if (image.name == frame) return &image;
  size_t index = 0;
  auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), index);
  if (error == std::errc() && end == frame.data() + frame.size() && !frame.empty() && index < frames.size())
    return &frames[index];
  return nullptr;
}

PixelArt decodePixelArt(std::string_view text, const std::string& fileName) {
  return Decoder(fileName).run(text);
}

PixelArt loadPixelArtFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PixelArtError(path.string(), 0, "cannot open the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  PixelArt art = decodePixelArt(buffer.str(), path.string());
  // The decoder leaves the sprite's name empty, so it is set here.
  art.name = path.stem().string();
  return art;
}

std::map<std::string, PixelArt> loadSpriteFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) throw PixelArtError(folder.string(), 0, "cannot list the sprite folder: " + error.message());
  std::map<std::string, PixelArt> sprites;
  for (const auto& entry : it) {
    // Subfolders are not entered, and files with other endings are passed over.
    if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
    PixelArt art = loadPixelArtFile(entry.path());
    // std::move is only a cast here; the map's pair copies the name into its key before the sprite
    // is moved into its value.
    sprites.emplace(art.name, std::move(art));
  }
  return sprites;
}

}  // namespace tw::art
