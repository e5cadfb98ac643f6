#pragma once
// Sound effects and music loops are synthesised from small JSON recipes (assets/sounds/NAME.json)
// rather than shipped as recordings. Pure C++ with no audio library, so a headless run knows every
// clip's exact length: the game's timings (the death pause, the course-clear wait) follow it.
//
// Recipe:
//   {
//     "tempo": 120,                  beats per minute for note lengths (default 120)
//     "volume": 0.8,                 master gain 0..1 (default 0.8)
//     "loop": false,                 music loops are played repeating (default false)
//     "tracks": [ {                  voices mixed together; the clip lasts as long as the longest
//       "waveform": "square",        square | triangle | saw | noise
//       "duty": 0.5,                 square only: high part of the period, 0.05..0.95 (default 0.5)
//       "volume": 1.0,               track gain 0..1 (default 1)
//       "envelope": {"attack": 0.005, "decay": 0.05, "sustain": 0.7, "release": 0.03},
//                                    seconds, except sustain (a level 0..1); applied per note,
//                                    inside the note's length so notes never overlap
//       "notes": "C5:1 E5:0.5 R:0.5 G5:2",   NOTE:BEATS tokens; R is a rest; NOTE is A..G, an
//                                    optional # or b, an octave 0..8 (A4 = 440 Hz)
//       "sweeps": [{"from": 400, "to": 900, "seconds": 0.15}]   or pitch glides, one after another
//     } ]
//   }
// A track has exactly one of "notes" and "sweeps". A number of samples is fixed per note or sweep
// (rounded once), so a clip's length is exactly samples / rate and the output is the same on every
// machine: noise comes from a fixed shift register, never from a random generator.

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tw::synth {

/// Samples per second of every clip.
inline constexpr int kSampleRate = 44100;

/// A synthesised sound: mono signed 16-bit PCM.
struct SoundClip {
  /// Recipe name (the file's stem), for logs.
  std::string name;
  /// Samples at kSampleRate.
  std::vector<int16_t> samples;
  /// True for music meant to repeat.
  bool loop = false;

  /// Exact length in seconds: samples / rate.
  double lengthSeconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

/// A fault in a recipe; what() reads "FILE: FIELD: what is wrong".
class RecipeError : public std::runtime_error {
 public:
  RecipeError(const std::string& file, const std::string& field, const std::string& what);
  /// The recipe file and the field at fault, as a path such as "tracks[1].envelope.attack".
  const std::string& file() const { return file_; }
  const std::string& field() const { return field_; }

 private:
  std::string file_;
  std::string field_;
};

/// Synthesises a clip from the JSON text of a recipe; `fileName` names it in errors and the
/// clip's name is its stem. Throws RecipeError.
SoundClip synthesizeRecipe(std::string_view json, const std::string& fileName);

/// Reads one recipe file and synthesises it. Throws RecipeError.
SoundClip loadSoundFile(const std::filesystem::path& path);

/// The exact length in seconds of the clip a recipe makes, from its notes and sweeps alone: what a
/// run that plays no sound (or plays it later) needs to know at load. Throws RecipeError as the
/// synthesis would.
double recipeLengthSeconds(std::string_view json, const std::string& fileName);
/// The same for a recipe file.
double soundFileLengthSeconds(const std::filesystem::path& path);

/// Synthesises every *.json recipe of a folder, by clip name. Throws RecipeError on the first bad one.
std::map<std::string, SoundClip> loadSoundFolder(const std::filesystem::path& folder);

/// Frequency in Hz of a note name such as "A4", "C#5" or "Bb3"; throws std::invalid_argument.
double noteFrequency(std::string_view note);

/// The bytes of a 16-bit mono WAV file holding the clip (also what SDL_mixer loads from memory).
std::vector<uint8_t> encodeWav(const SoundClip& clip);

/// Writes encodeWav(clip) to `path`; false when the file cannot be written.
bool writeWav(const SoundClip& clip, const std::filesystem::path& path);

}  // namespace tw::synth
