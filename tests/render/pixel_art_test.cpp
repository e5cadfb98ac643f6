/*
 * Feeds small sprite texts to the pixel art decoder and compares the frames, border and errors it
 * yields, then loads the game's real sprite folder. The inline texts pin down the format: palette
 * lines, optional frame lines, then rows with one character a pixel. The folder test relies on the
 * same lookup by frame name or position that the first test establishes.
 */
#include "art/pixel_art.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tw::art {
namespace {

TEST(PixelArt, DecodesPaletteAndFramesIntoRgba) {
  // Also covers a comment, a CRLF row, a blank line between frames, and '=' as a palette key.
  PixelArt art = decodePixelArt(
      "# two frames\n"
      ". = transparent\n"
      "r = #ff0000\n"
      "g = #00ff0080\n"
      "= = #0000ff\n"
      "frame a\n"
      "r.\r\n"
      ".g\n"
      "\n"
      "frame b\n"
      "g=\n",  // '=' is an ordinary pixel once frames have begun
      "t.txt");
  ASSERT_EQ(art.frames.size(), 2u);
  const PixelImage& a = art.frames[0];
  EXPECT_EQ(a.name, "a");
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.height, 2);
  // Four bytes a pixel, top row first: red, clear, clear, then green whose alpha 0x80 is 128.
  // Clear pixels are all zero.
  const std::vector<uint8_t> expectedA = {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 128};
  EXPECT_EQ(a.rgba, expectedA);
  const std::vector<uint8_t> expectedB = {0, 255, 0, 128, 0, 0, 255, 255};
  EXPECT_EQ(art.frames[1].rgba, expectedB);
  // find() points into art.frames, so comparing addresses shows which frame was picked. Neither
  // frame is named "0" or "1", so those match by position; "2" is past the end and gives null.
  EXPECT_EQ(art.find("b"), &art.frames[1]);
  EXPECT_EQ(art.find("1"), &art.frames[1]);
  EXPECT_EQ(art.find("0"), &art.frames[0]);
  EXPECT_EQ(art.find("2"), nullptr);
  EXPECT_EQ(art.find("c"), nullptr);
}

TEST(PixelArt, RowsBeforeAnyFrameLineMakeOneFrame) {
  PixelArt art = decodePixelArt("x = #000000\nxx\nxx\nxx\n", "t.txt");
  ASSERT_EQ(art.frames.size(), 1u);
  // The implicit frame takes its position as its name.
  EXPECT_EQ(art.frames[0].name, "0");
  EXPECT_EQ(art.frames[0].height, 3);
}

TEST(PixelArt, ABorderLineDeclaresTheNineSliceBorder) {
  EXPECT_EQ(decodePixelArt("border 3\nx = #000000\nxxxxxx\n", "framed.txt").border, 3);
  EXPECT_EQ(decodePixelArt("x = #000000\nxx\n", "plain.txt").border, 0);
}

TEST(PixelArt, ErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    // Counted from 1; 0 marks an error that belongs to the whole file, such as one with no rows at
    // all.
    int line;
    const char* words;
  };
  const Case cases[] = {
      {"x = #000000\nxx\nx\n", 3, "1 pixels wide"},
      {"x = #000000\nxx\nxq\n", 3, "'q' in column 2"},
      {"x = #0000\nxx\n", 1, "bad colour"},
      {"x = #00zz00\nxx\n", 1, "bad colour"},
      {"x = #000000\nframe a\nx\nframe a\nx\n", 4, "used twice"},
      {"x = #000000\nframe a\nframe b\nx\n", 2, "no rows"},
      {"# only a comment\n", 0, "no pixel rows"},
      {"border two\nx = #000000\nx\n", 1, "border: expected a whole number"},
      {"border 0\nx = #000000\nx\n", 1, "border: expected a whole number"},
      {"pivot 0.5\nx = #000000\nx\n", 1, "pivot: expected two fractions"},
      {"pivot 0.5 1.5\nx = #000000\nx\n", 1, "pivot: expected two fractions"},
  };
  for (const Case& c : cases) {
    try {
      decodePixelArt(c.text, "sprites/bad.txt");
      // Reached when nothing was thrown; it records the failure and lets the remaining cases run.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const PixelArtError& error) {
      EXPECT_EQ(error.file(), "sprites/bad.txt");
      EXPECT_EQ(error.line(), c.line) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
      // rfind with position 0 can match only at the start, so this demands a prefix such as
      // "sprites/bad.txt:3: ".
      EXPECT_EQ(std::string(error.what()).rfind("sprites/bad.txt:" + std::to_string(c.line) + ": ", 0), 0u);
    }
  }
}

// The game asks for these by name; a missing or broken file would only show as a hole on screen.
TEST(GameSprites, EveryNeededSpriteDecodesWithItsFrames) {
  auto sprites = loadSpriteFolder(std::filesystem::path(TW_ASSETS_DIR) / "sprites");
  struct Need {
    const char* name;
    std::vector<const char*> frames;
  };
  // Numbered entries can be met by position, so "coin" needs at least four frames but they may
  // have other names.
  const std::vector<Need> needs = {
      {"neko", {"idle", "walk1", "walk2", "walk3", "jump", "fall", "crouch", "climb", "dead"}},
      {"walker", {"walk1", "walk2", "flat"}},
      {"question", {"0", "1", "2"}},
      {"coin", {"0", "1", "2", "3"}},
      {"boss", {"stand", "step"}},
      {"fire_ball", {"0", "1"}},
  };
  for (const Need& need : needs) {
    // Must come before the indexing below, because operator[] would add an empty entry for an
    // absent name.
    ASSERT_TRUE(sprites.count(need.name)) << need.name;
    for (const char* frame : need.frames)
      EXPECT_NE(sprites[need.name].find(frame), nullptr) << need.name << "#" << frame;
  }
  for (const char* name :
       {"ghost",      "shell",       "spiky",         "ground",         "ground_top",     "brick",
        "used_block", "hard_block",  "pipe_top_left", "pipe_top_right", "pipe_body_left", "pipe_body_right",
        "pipe_top",   "pipe_body",   "mushroom",      "star",           "flag",           "pole",
        "pole_top",   "castle",      "cloud",         "bush",           "hill",           "spike",
        "platform",   "bullet",      "panel",         "button",         "button_pressed", "dash_on",
        "dash_off",   "jump_button", "crouch_button", "stick_base",     "stick_knob",     "heart",
        "shield",     "invincible"})
    EXPECT_TRUE(sprites.count(name)) << name;
  // Tiles fill a whole 16 x 16 cell so rows of them join without gaps.
  for (const char* tile : {"ground", "ground_top", "brick", "used_block", "hard_block"}) {
    const PixelImage& image = sprites[tile].frames[0];
    EXPECT_EQ(image.width, 16) << tile;
    EXPECT_EQ(image.height, 16) << tile;
    // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
    for (size_t i = 3; i < image.rgba.size(); i += 4) ASSERT_EQ(image.rgba[i], 255) << tile << " has a hole";
  }
}

}  // namespace
}  // namespace tw::art
