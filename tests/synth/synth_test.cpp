/*
 * Runs recipe text and the shipped sound files through the synth and checks the samples, lengths,
 * errors and WAV bytes that come out. The recipes are small JSON texts written in place, in which
 * tempo and beats, or the seconds of the sweeps, fix the length of the clip. The file name passed
 * with a recipe gives the clip its name and is carried by the errors. Lengths come both from a
 * synthesised clip and from functions that only compute them, and the two must agree exactly. The
 * last test goes through the shipped folder and also writes each clip out as a WAV.
 */
#include "synth/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include "temp_folder.h"

namespace tw::synth {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(TW_ASSETS_DIR) / "sounds";

TEST(Synth, LengthIsTheSumOfNoteLengthsExactly) {
  // 120 bpm: a beat is half a second, so 1 + 0.5 + 2.5 beats (one a rest) is exactly 2 s.
  const char* recipe = R"({"tempo": 120, "tracks": [{"waveform": "square", "notes": "C5:1 R:0.5 G5:2.5"}]})";
  SoundClip clip = synthesizeRecipe(recipe, "tune.json");
  // The rest counts like a note: 4 beats of 0.5 s at 44100 Hz make 88200 samples.
  EXPECT_EQ(clip.samples.size(), 88200u);
  EXPECT_DOUBLE_EQ(clip.lengthSeconds(), 2.0);
  EXPECT_EQ(recipeLengthSeconds(recipe, "tune.json"), 2.0) << "the length known without synthesising";
  // The clip takes the file name without its extension.
  EXPECT_EQ(clip.name, "tune");
  // Any white space parts the notes.
  const char* spaced =
      R"({"tempo": 120, "tracks": [{"waveform": "square", "notes": "\n C5:1\t\tR:0.5 \r\n  G5:2.5 \f"}]})";
  // In the raw string \n, \t, \r and \f are JSON escapes, so they become real white space only
  // once the JSON has been decoded.
  EXPECT_EQ(recipeLengthSeconds(spaced, "tune.json"), 2.0);
}

TEST(Synth, BeatsAreReadAsTheNumberTheyWrite) {
  // 97 bpm: a beat is no round number of samples, so a beat read a little wrong shows in the length.
  for (const char* beats : {"1", "0.5", "1.", ".25", "0.1", "007.5", "64", "0.333333333333333",
                            "3.1415926535897932", "1e1", "+1.5", "0x1p-1", "12345678901234.5"}) {
    SCOPED_TRACE(beats);
    const std::string recipe =
        std::string(R"({"tempo": 97, "tracks": [{"waveform": "saw", "notes": "C5:)") + beats + R"("}]})";
    // A note's length is rounded to the nearest sample: one beat at 97 bpm is 27278.35 samples, so
    // 27278. The check below compares doubles exactly, so the expected length must be built from
    // whole samples too.
    const double samples = static_cast<double>(std::llround(std::stod(beats) * (60.0 / 97.0) * kSampleRate));
    // A well-formed number is still refused when it is over the limit of 64 beats; 64 itself is
    // allowed.
    if (std::stod(beats) > 64.0) {
      EXPECT_THROW(recipeLengthSeconds(recipe, "tune.json"), RecipeError);
      continue;
    }
    EXPECT_EQ(recipeLengthSeconds(recipe, "tune.json"), samples / kSampleRate);
  }
  // Some of these are malformed and some are out of range. A bare std::stod would let several
  // through: it reads "1.5." as 1.5 and stops at the second dot, and it accepts inf and nan. The
  // whole text must therefore be a finite number above 0 and at most 64.
  for (const char* bad : {"", ".", "1..5", "1.5.", "1,5", "-1", "0", "0.0", "64.5", "1e", "inf", "nan"}) {
    SCOPED_TRACE(bad);
    const std::string recipe =
        std::string(R"({"tracks": [{"waveform": "saw", "notes": "C5:)") + bad + R"("}]})";
    EXPECT_THROW(recipeLengthSeconds(recipe, "tune.json"), RecipeError);
  }
}

TEST(Synth, ClipLastsAsLongAsItsLongestTrack) {
  SoundClip clip = synthesizeRecipe(R"({"tracks": [
      {"waveform": "noise", "sweeps": [{"from": 500, "to": 100, "seconds": 0.25}]},
      {"waveform": "saw", "sweeps": [{"from": 300, "seconds": 0.5}, {"from": 200, "to": 400, "seconds": 0.25}]}]})",
                                    "two.json");
  // The first track lasts 0.25 s and the second 0.5 + 0.25 s, so the clip has 33075 samples.
  // Sweeps in one track follow each other, while tracks sound together.
  EXPECT_EQ(clip.samples.size(), static_cast<size_t>(0.75 * kSampleRate));
}

// Noise has to repeat as well, so its generator may not carry state over from one synthesis to the
// next.
TEST(Synth, SameRecipeGivesTheSameSamplesAndRestsAreSilent) {
  const char* recipe =
      R"({"tempo": 60, "tracks": [{"waveform": "noise", "notes": "A4:0.1 R:0.1"},
                                  {"waveform": "triangle", "notes": "E4:0.1 R:0.1"}]})";
  SoundClip first = synthesizeRecipe(recipe, "a.json");
  SoundClip second = synthesizeRecipe(recipe, "a.json");
  ASSERT_EQ(first.samples, second.samples);
  // At 60 bpm a beat is one second, so both tracks play for 4410 samples and then rest for 4410;
  // the middle of the clip is where the rest starts.
  const size_t half = first.samples.size() / 2;
  bool soundInNote = false;
  for (size_t i = 0; i < half; ++i) soundInNote |= first.samples[i] != 0;
  EXPECT_TRUE(soundInNote);
  // Silence is required from the very first sample of the rest, so a note's release may not ring
  // on into it.
  for (size_t i = half; i < first.samples.size(); ++i) ASSERT_EQ(first.samples[i], 0) << "sample " << i;
}

TEST(Synth, SquareWaveHasThePitchOfItsNoteOrGlide) {
  // Rising zero crossings over one second count the cycles. A glide is exponential in pitch: 200 to
  // 800 Hz makes 600 / ln 4 = 432.8 cycles (a straight line would make 500).
  struct Case {
    const char* sound;
    double cycles;
  };
  // Over one second a glide from a to b Hz makes (b - a) / ln(b / a) cycles, whichever way it
  // goes. Falling from 900 to 300 that is 600 / ln 3, about 546, where a straight line would make
  // 600.
  for (const Case c :
       {Case{R"("notes": "A4:1")", 440.0},
        Case{R"("sweeps": [{"from": 200, "to": 800, "seconds": 1}])", 432.8},
        Case{R"("sweeps": [{"from": 900, "to": 300, "seconds": 1}])", 600.0 / std::log(3.0)}}) {
    // The envelope is flat at full level, so the sign changes come from the wave alone.
    SoundClip clip = synthesizeRecipe(std::string(R"({"tempo": 60, "tracks": [{"waveform": "square",
          "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}, )") +
                                          c.sound + "}]}",
                                      "tone.json");
    int rising = 0;
    // A cycle cut by the start or end of the clip may have no rising pair of samples, which the
    // tolerance of 1 below allows for.
    for (size_t i = 1; i < clip.samples.size(); ++i) rising += clip.samples[i - 1] < 0 && clip.samples[i] > 0;
    EXPECT_NEAR(rising, c.cycles, 1.0) << c.sound;
  }
}

// Pitches are equal-tempered around A4 = 440 Hz: C4 is nine semitones lower, 440 * 2^(-9/12) =
// 261.626. The refused names show that the letter must be a capital from A to G, that the octave
// is required, and that nothing may follow its one digit.
TEST(Synth, NoteNames) {
  EXPECT_DOUBLE_EQ(noteFrequency("A4"), 440.0);
  EXPECT_NEAR(noteFrequency("C4"), 261.626, 0.001);
  EXPECT_NEAR(noteFrequency("C#5"), noteFrequency("Db5"), 1e-9);
  EXPECT_NEAR(noteFrequency("A5"), 880.0, 1e-9);
  for (const char* bad : {"H4", "A", "A9", "A#", "a4", "A44"})
    EXPECT_THROW(noteFrequency(bad), std::invalid_argument) << bad;
}

// Each case gives the path of the offending field, with array indexes, and a piece of text the
// message must contain. Text that is not JSON at all has no field to blame and is reported under
// "(recipe)".
TEST(Synth, BadRecipesNameTheFileAndField) {
  struct Case {
    const char* json;
    const char* field;
    const char* words;
  };
  // Where a recipe has several faults the expected field also fixes which is reported first: the
  // sweep {"to": 3} has no "from" either, yet the error must be about the range of "to".
  const Case cases[] = {
      {R"({"tracks": [{"waveform": "sqare", "notes": "C5"}]})", "tracks[0].waveform", "sqare"},
      {R"({"tracks": [{"notes": "C5"}]})", "tracks[0].waveform", "missing"},
      {R"({"tracks": [{"waveform": "saw", "notes": "C5:1 H5:1"}]})", "tracks[0].notes", "H5:1"},
      {R"({"tracks": [{"waveform": "saw", "notes": "C5:0"}]})", "tracks[0].notes", "C5:0"},
      {R"({"tracks": [{"waveform": "saw", "notes": " \t\n "}]})", "tracks[0].notes", "no notes"},
      {R"({"tracks": [{"waveform": "saw"}]})", "tracks[0]", "exactly one"},
      {R"({"tracks": [{"waveform": "saw", "notes": "C5", "sweeps": []}]})", "tracks[0]", "exactly one"},
      {R"({"tracks": [{"waveform": "square", "duty": 1.5, "notes": "C5"}]})", "tracks[0].duty", "between"},
      {R"({"tracks": [{"waveform": "saw", "notes": "C5"}, {"waveform": "saw", "sweeps": [{"to": 3}]}]})",
       "tracks[1].sweeps[0].to", "between"},
      {R"({"tracks": [{"waveform": "saw", "sweeps": [{"to": 300, "seconds": 1}]}]})",
       "tracks[0].sweeps[0].from", "missing"},
      {R"({"tracks": [{"waveform": "saw", "notes": "C5", "envelope": {"atack": 0.1}}]})",
       "tracks[0].envelope.atack", "unknown"},
      {R"({"tempo": "fast", "tracks": [{"waveform": "saw", "notes": "C5"}]})", "tempo", "number"},
      {R"({"tracks": []})", "tracks", "non-empty"},
      {R"({"tracks": [)", "(recipe)", "JSON"},
  };
  for (const Case& c : cases) {
    try {
      synthesizeRecipe(c.json, "bad.json");
      // Reached only when the recipe was accepted. An exception of another type is not caught here
      // and fails the test by itself.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const RecipeError& error) {
      EXPECT_EQ(error.file(), "bad.json") << c.json;
      EXPECT_EQ(error.field(), c.field) << c.json;
      EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
    }
  }
}

// An unreadable file is reported with the same RecipeError as a bad recipe, carrying the path as
// it was passed in.
TEST(Synth, MissingFileIsAnErrorNamingIt) {
  try {
    loadSoundFile("/nonexistent/jump.json");
    FAIL();
  } catch (const RecipeError& error) {
    EXPECT_EQ(error.file(), "/nonexistent/jump.json");
  }
}

TEST(Synth, WavHeaderDescribesTheSamples) {
  SoundClip clip;
  clip.samples = {0, 1000, -1000, 32767};
  std::vector<uint8_t> wav = encodeWav(clip);
  // A 44-byte header comes before four samples of two bytes each.
  ASSERT_EQ(wav.size(), 44u + 8u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
  // Header numbers are little-endian, lowest byte first.
  auto u32 = [&wav](size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24; };
  // The RIFF size leaves out the first 8 bytes of the file: 52 - 8 = 44. Offset 24 holds the
  // sample rate and offset 40 the number of sample bytes.
  EXPECT_EQ(u32(4), 36u + 8u);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(40), 8u);
  // Samples start at byte 44, so the second one is at 46: 1000 is 0x03e8, and -1000 in two's
  // complement is 0xfc18.
  EXPECT_EQ(wav[46], 0xe8);  // 1000 little-endian
  EXPECT_EQ(wav[47], 0x03);
  EXPECT_EQ(wav[48], 0x18);  // -1000
  EXPECT_EQ(wav[49], 0xfc);
}

// The game waits out some clips, so their lengths are part of its timing.
TEST(GameSounds, EveryRecipeBuildsWithTheLengthTheGameExpects) {
  struct Expect {
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
  };
  // Most ranges are loose, but death and course_clear are held within 0.1 s of 3 and 5 seconds.
  // The rows marked true are the themes, which must loop.
  const Expect expected[] = {
      {"jump", 0.05, 0.5, false},
      {"stomp", 0.05, 0.5, false},
      {"coin", 0.1, 1.0, false},
      {"bump", 0.05, 0.5, false},
      {"break", 0.1, 1.0, false},
      {"powerup", 0.3, 2.0, false},
      {"pipe", 0.2, 1.5, false},
      {"death", 2.9, 3.1, false},
      {"click", 0.01, 0.2, false},
      {"kick", 0.03, 0.5, false},
      {"one_up", 0.3, 1.5, false},
      {"flag", 0.8, 2.0, false},
      {"course_clear", 4.9, 5.1, false},
      {"pause", 0.1, 1.0, false},
      {"level_theme", 10, 20, true},
      {"castle_theme", 10, 20, true},
      {"menu_theme", 10, 20, true},
      {"shot", 0.05, 0.5, false},
      {"world02_theme", 10, 20, true},
      {"world03_theme", 10, 20, true},
      {"world04_theme", 10, 20, true},
      {"world05_theme", 10, 20, true},
      {"castle_level_theme", 10, 20, true},
  };
  // Together with the loading of each row by name below, equal counts mean that the folder and the
  // table match one to one, so a new recipe needs a row here.
  EXPECT_EQ(loadSoundFolder(kSounds).size(), std::size(expected)) << "a recipe without an expected length";
  // The WAVs land in the folder TW_TEST_OUTPUT names, for listening to.
  const auto wavs = testing_support::keepsakeFolder();
  for (const Expect& e : expected) {
    SoundClip clip = loadSoundFile(kSounds / (std::string(e.name) + ".json"));
    // The length computed without synthesising must equal that of the built clip exactly.
    EXPECT_EQ(soundFileLengthSeconds(kSounds / (std::string(e.name) + ".json")), clip.lengthSeconds())
        << e.name;
    EXPECT_TRUE(writeWav(clip, wavs / (clip.name + ".wav"))) << e.name;
    EXPECT_GE(clip.lengthSeconds(), e.minSeconds) << e.name;
    EXPECT_LE(clip.lengthSeconds(), e.maxSeconds) << e.name;
    EXPECT_EQ(clip.loop, e.loop) << e.name;
    int16_t peak = 0;
    for (int16_t s : clip.samples) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    // The loudest sample has to pass about a ninth of full scale without reaching the top.
    EXPECT_GT(peak, 3000) << e.name << " is nearly silent";
    EXPECT_LT(peak, 32767) << e.name << " clips";
  }
}

}  // namespace
}  // namespace tw::synth
