/*
 * Turns the JSON text of a sound recipe into PCM samples, or only into its length. Parsing checks
 * the fields and reduces notes and sweeps to segments with a fixed sample count. Rendering runs
 * one oscillator per track over its segments, shapes it with the envelope, adds it to a shared mix
 * and converts the sum to 16 bits. The length queries stop after parsing and count the same
 * segments, so they agree with the rendered clip.
 */
#include "synth/synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/scene/json_drop.h"
#include "platform/scene/json_reader.h"

namespace tw::synth {
namespace {

using nlohmann::json;

enum class Waveform { Square, Triangle, Saw, Noise };

struct Envelope {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.03;
};

/// A stretch of one pitch or one glide; a rest has frequency 0.
struct Segment {
  double fromHz = 0.0;
  double toHz = 0.0;
  size_t samples = 0;
};

struct Track {
  Waveform waveform = Waveform::Square;
  double duty = 0.5;
  double volume = 1.0;
  Envelope envelope;
  std::vector<Segment> segments;
};

struct Recipe {
  double tempo = 120.0;
  double volume = 0.8;
  bool loop = false;
  std::vector<Track> tracks;
};

// Reads fields of one JSON object and names the file and field in every complaint.
class FieldReader {
 public:
  // Keeps references to the file name and the JSON object, so both must outlive the reader.
  // Refusing a value that is not an object here lets the other methods look up keys without
  // checking.
  FieldReader(const std::string& file, const json& object, std::string path)
      : file_(file), object_(object), path_(std::move(path)) {
    if (!object_.is_object()) fail("", "must be an object");
  }

  /// Rejects keys the recipe format does not know: a misspelt field would otherwise be ignored.
  void allowOnly(std::initializer_list<std::string_view> keys) const {
    for (const auto& [key, value] : object_.items())
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) fail(key, "unknown field");
  }

  // A missing key gives the fallback without a range check, so callers can pass a value outside
  // the range to detect absence. An explicit null counts as present and is refused.
  double number(const char* key, double fallback, double min, double max) const {
    auto it = object_.find(key);
    if (it == object_.end()) return fallback;
    if (!it->is_number()) fail(key, "must be a number");
    double value = it->get<double>();
    if (!(value >= min && value <= max))
      fail(key, "must be between " + format(min) + " and " + format(max) + ", is " + format(value));
    return value;
  }

  bool boolean(const char* key, bool fallback) const {
    auto it = object_.find(key);
    if (it == object_.end()) return fallback;
    if (!it->is_boolean()) fail(key, "must be true or false");
    return it->get<bool>();
  }

  const json* find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }

  std::string fieldPath(const std::string& key) const {
    if (key.empty()) return path_.empty() ? "(recipe)" : path_;
    return path_.empty() ? key : path_ + "." + key;
  }

  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    throw RecipeError(file_, fieldPath(key), what);
  }

 private:
  static std::string format(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
  }

  const std::string& file_;
  const json& object_;
  std::string path_;
};

// Rounds to the nearest whole sample: 0.0125 s is 551.25 samples and becomes 551. Each segment is
// rounded by itself, so a track's length is the sum of the rounded parts.
size_t samplesFor(double seconds) {
  return static_cast<size_t>(std::llround(seconds * kSampleRate));
}

Waveform parseWaveform(const FieldReader& reader) {
  const json* value = reader.find("waveform");
  if (!value) reader.fail("waveform", "missing (square, triangle, saw or noise)");
  if (!value->is_string()) reader.fail("waveform", "must be a text");
  const std::string name = value->get<std::string>();
  if (name == "square") return Waveform::Square;
  if (name == "triangle") return Waveform::Triangle;
  if (name == "saw") return Waveform::Saw;
  if (name == "noise") return Waveform::Noise;
  reader.fail("waveform", "unknown waveform '" + name + "' (square, triangle, saw or noise)");
}

Envelope parseEnvelope(const std::string& file, const FieldReader& track) {
  Envelope envelope;
  const json* value = track.find("envelope");
  if (!value) return envelope;
  FieldReader reader(file, *value, track.fieldPath("envelope"));
  reader.allowOnly({"attack", "decay", "sustain", "release"});
  envelope.attack = reader.number("attack", envelope.attack, 0.0, 10.0);
  envelope.decay = reader.number("decay", envelope.decay, 0.0, 10.0);
  envelope.sustain = reader.number("sustain", envelope.sustain, 0.0, 1.0);
  envelope.release = reader.number("release", envelope.release, 0.0, 10.0);
  return envelope;
}

// The number a plain decimal such as "2" or "0.25" spells, as strtod reads it; nullopt for any other
// form (signs, exponents, more than 15 digits), which strtod itself reads. Up to 15 digits the digits
// and the power of ten are exact doubles, and one division rounds their quotient correctly, as strtod
// does.
std::optional<double> plainDecimal(std::string_view text) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  uint64_t digits = 0;
  // afterPoint stays -1 until a point is met and then counts the digits behind it, so a second
  // point ends in nullopt. For "0.25" digits ends as 25, count as 3 and afterPoint as 2, giving 25
  // / 100.
  int count = 0, afterPoint = -1;
  for (const char c : text) {
    if (c == '.' && afterPoint < 0) {
      afterPoint = 0;
    } else if (c >= '0' && c <= '9' && count < 15) {
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      ++count;
      if (afterPoint >= 0) ++afterPoint;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  return static_cast<double>(digits) / kPowersOfTen[afterPoint < 0 ? 0 : afterPoint];
}

// The beats of a note; throws std::invalid_argument or std::out_of_range for a text that is no number.
double parseBeats(std::string_view text) {
  if (const std::optional<double> plain = plainDecimal(text)) return *plain;
  size_t used = 0;
  const double beats = std::stod(std::string(text), &used);
  // std::stod stops at the first character it cannot use, so "1x" would pass as 1 without this
  // check.
  if (used != text.size()) throw std::invalid_argument("");
  return beats;
}

// Notes follow one another in text order, each a segment whose two frequencies are equal. At tempo
// 120 a beat lasts 0.5 s, so C5:0.5 takes 0.25 s, or 11025 samples.
std::vector<Segment> parseNotes(const FieldReader& reader, const json& notes, double tempo) {
  if (!notes.is_string()) reader.fail("notes", "must be a text of NOTE:BEATS tokens");
  const std::string_view text = notes.get_ref<const std::string&>();
  std::vector<Segment> segments;
  const double secondsPerBeat = 60.0 / tempo;
  // Tokens are split at white space as a stream would split them, without building one.
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  for (size_t at = 0; at < text.size();) {
    if (space(text[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < text.size() && !space(text[end])) ++end;
    const std::string_view token = text.substr(at, end - at);
    at = end;
    const size_t colon = token.find(':');
    const std::string_view pitch = token.substr(0, colon);
    double beats = 1.0;
    // The helpers throw standard exceptions that know neither file nor field; the handler turns
    // them into a RecipeError that quotes the token.
    try {
      if (colon != std::string_view::npos) {
        beats = parseBeats(token.substr(colon + 1));
        if (!(beats > 0.0 && beats <= 64.0)) throw std::invalid_argument("");
      }
      double hz = (pitch == "R") ? 0.0 : noteFrequency(pitch);
      segments.push_back({hz, hz, samplesFor(beats * secondsPerBeat)});
    } catch (const std::exception&) {
      reader.fail("notes", "bad token '" + std::string(token) +
                               "' (want NOTE:BEATS such as C#5:0.5, or R:1 for a rest)");
    }
  }
  if (segments.empty()) reader.fail("notes", "has no notes");
  return segments;
}

std::vector<Segment> parseSweeps(const std::string& file, const FieldReader& reader, const json& sweeps) {
  if (!sweeps.is_array() || sweeps.empty()) reader.fail("sweeps", "must be a non-empty list");
  std::vector<Segment> segments;
  for (size_t i = 0; i < sweeps.size(); ++i) {
    FieldReader sweep(file, sweeps[i], reader.fieldPath("sweeps[" + std::to_string(i) + "]"));
    sweep.allowOnly({"from", "to", "seconds"});
    // The fallback -1 lies outside the allowed range, so a negative value afterwards can only mean
    // a missing key. The end frequency defaults to the start, which makes a steady tone.
    double from = sweep.number("from", -1.0, 20.0, 20000.0);
    double to = sweep.number("to", from, 20.0, 20000.0);
    if (from < 0.0) sweep.fail("from", "missing (start frequency in Hz)");
    double seconds = sweep.number("seconds", -1.0, 0.001, 60.0);
    if (seconds < 0.0) sweep.fail("seconds", "missing (length in seconds)");
    segments.push_back({from, to, samplesFor(seconds)});
  }
  return segments;
}

Track parseTrack(const std::string& file, const json& value, const std::string& path, double tempo) {
  FieldReader reader(file, value, path);
  reader.allowOnly({"waveform", "duty", "volume", "envelope", "notes", "sweeps"});
  Track track;
  track.waveform = parseWaveform(reader);
  track.duty = reader.number("duty", 0.5, 0.05, 0.95);
  track.volume = reader.number("volume", 1.0, 0.0, 1.0);
  track.envelope = parseEnvelope(file, reader);
  const json* notes = reader.find("notes");
  const json* sweeps = reader.find("sweeps");
  // The two tests are equal when both keys are present and when both are absent; either case is
  // refused.
  if ((notes != nullptr) == (sweeps != nullptr))
    reader.fail("", "needs exactly one of \"notes\" and \"sweeps\"");
  track.segments = notes ? parseNotes(reader, *notes, tempo) : parseSweeps(file, reader, *sweeps);
  return track;
}

Recipe parseRecipe(std::string_view text, const std::string& file) {
  json root;
  // json::parse runs only when readPlainJson returns false. With exceptions turned off it marks
  // bad text by a discarded value, which the next line reports.
  if (!readPlainJson(text, root)) root = json::parse(text, nullptr, false);
  if (root.is_discarded()) throw RecipeError(file, "(recipe)", "not valid JSON");
  FieldReader reader(file, root, "");
  reader.allowOnly({"tempo", "volume", "loop", "tracks", "comment"});
  Recipe recipe;
  recipe.tempo = reader.number("tempo", 120.0, 10.0, 1000.0);
  recipe.volume = reader.number("volume", 0.8, 0.0, 1.0);
  recipe.loop = reader.boolean("loop", false);
  const json* tracks = reader.find("tracks");
  if (!tracks || !tracks->is_array() || tracks->empty()) reader.fail("tracks", "must be a non-empty list");
  for (size_t i = 0; i < tracks->size(); ++i)
    recipe.tracks.push_back(
        parseTrack(file, (*tracks)[i], "tracks[" + std::to_string(i) + "]", recipe.tempo));
  // The recipe holds only values copied out of the document, so it does not depend on root. The
  // reader still refers to root and must not be used past this point.
  dropJson(root);
  return recipe;
}

// Gain of the envelope at sample `i` of a note `n` samples long.
double envelopeGain(const Envelope& e, size_t i, size_t n) {
  // With the default envelope, t = 0.03 s falls in the decay: 1 - 0.3 * 0.025 / 0.05 = 0.85. An
  // attack or decay of 0 never enters its branch, so neither division is by zero.
  const double t = static_cast<double>(i) / kSampleRate;
  double gain = e.sustain;
  if (t < e.attack) {
    gain = t / e.attack;
  } else if (t < e.attack + e.decay) {
    gain = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  }
  // The release is counted back from the note's end and multiplies the gain reached so far, so in
  // a short note it can overlap the attack or decay.
  const double left = static_cast<double>(n - i) / kSampleRate;
  if (left < e.release) gain *= left / e.release;
  return gain;
}

// One oscillator kept across notes so that joined notes do not click.
class Oscillator {
 public:
  explicit Oscillator(const Track& track) : track_(track) {}

  // Returns the value at the current phase and then advances, so a track's first sample is taken
  // at phase 0. Between calls the phase stays at or above 0 and below 1.
  double next(double hz) {
    double value = 0.0;
    switch (track_.waveform) {
      case Waveform::Square:
        value = phase_ < track_.duty ? 1.0 : -1.0;
        break;
      case Waveform::Triangle:
        value = 4.0 * std::abs(phase_ - 0.5) - 1.0;
        break;
      case Waveform::Saw:
        value = 2.0 * phase_ - 1.0;
        break;
      case Waveform::Noise:
        value = (lfsr_ & 1u) ? 1.0 : -1.0;
        break;
    }
    // Noise clocks its shift register several times per "period" so the pitch colours the hiss.
    double step = hz / kSampleRate * (track_.waveform == Waveform::Noise ? 16.0 : 1.0);
    phase_ += step;
    // A loop, since a noise step can exceed 1: at 20000 Hz it is 20000 / 44100 * 16, about 7.26,
    // which clocks the register seven or eight times in one sample.
    while (phase_ >= 1.0) {
      phase_ -= 1.0;
      if (track_.waveform == Waveform::Noise) clockNoise();
    }
    return value;
  }

 private:
  // The lowest two bits are XORed and the result enters at bit 14, making a 15-bit register. From
  // 0x7fff the new bit is 0 and the register becomes 0x3fff.
  void clockNoise() {
    uint32_t bit = (lfsr_ ^ (lfsr_ >> 1)) & 1u;
    lfsr_ = (lfsr_ >> 1) | (bit << 14);
  }

  const Track& track_;
  double phase_ = 0.0;
  // Must not start at 0: the XOR would feed in zeros for ever and the noise would be a constant
  // -1.
  uint32_t lfsr_ = 0x7fff;
};

// The mix must hold at least trackSamples(track) entries, which render ensures by sizing it for
// the longest track. A rest advances the position but not the oscillator, which resumes at its old
// phase.
void mixTrack(const Track& track, double gain, std::vector<double>& mix) {
  Oscillator oscillator(track);
  size_t at = 0;
  for (const Segment& segment : track.segments) {
    if (segment.fromHz <= 0.0) {
      at += segment.samples;  // a rest
      continue;
    }
    // A glide is exponential in pitch: each sample's frequency is the last one's times a fixed ratio,
    // which a multiplication gives without a pow per sample. A held note's ratio is exactly 1.
    const double ratio =
        segment.toHz == segment.fromHz
            ? 1.0
            : std::pow(segment.toHz / segment.fromHz, 1.0 / static_cast<double>(segment.samples));
    // A sweep from 400 to 900 Hz over 0.15 s has 6615 samples and passes 600 Hz, the geometric
    // mean, at its middle. The last sample is one ratio short of the end frequency.
    double hz = segment.fromHz;
    for (size_t i = 0; i < segment.samples; ++i, ++at, hz *= ratio)
      mix[at] += oscillator.next(hz) * envelopeGain(track.envelope, i, segment.samples) * gain;
  }
}

size_t trackSamples(const Track& track) {
  size_t total = 0;
  for (const Segment& segment : track.segments) total += segment.samples;
  return total;
}

size_t recipeSamples(const Recipe& recipe) {
  size_t length = 0;
  for (const Track& track : recipe.tracks) length = std::max(length, trackSamples(track));
  return length;
}

SoundClip render(const Recipe& recipe) {
  const size_t length = recipeSamples(recipe);
  std::vector<double> mix(length, 0.0);
  for (const Track& track : recipe.tracks) mixTrack(track, track.volume * recipe.volume, mix);
  SoundClip clip;
  clip.loop = recipe.loop;
  clip.samples.reserve(length);
  // Tracks add up without scaling, so together they can pass 1 and are clipped here: 1.3 becomes
  // 32767. Multiplying by 32767 keeps both signs symmetric; -32768 is never produced.
  for (double value : mix)
    clip.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0)));
  return clip;
}

// Writes the lowest byte first whatever the host's byte order: 44100, or 0xAC44, in four bytes
// gives 44 AC 00 00.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

RecipeError::RecipeError(const std::string& file, const std::string& field, const std::string& what)
    : std::runtime_error(file + ": " + field + ": " + what), file_(file), field_(field) {}

// Counts semitones from A4. For Bb3 the letter and flat give 11 - 1 = 10, then (3 - 4) * 12 + 10 -
// 9 = -11, and 440 * 2^(-11/12) is about 233.1 Hz.
double noteFrequency(std::string_view note) {
  static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw std::invalid_argument("bad note");
  int semitone = kSemitoneOfLetter[note[0] - 'A'];
  size_t at = 1;
  if (note[at] == '#')
    ++semitone, ++at;
  else if (note[at] == 'b')
    --semitone, ++at;
  // The size test comes first so that a text such as "C#", which ends after the accidental, is
  // refused before note[at] is read. It also refuses trailing characters.
  if (at + 1 != note.size() || note[at] < '0' || note[at] > '8') throw std::invalid_argument("bad octave");
  int octave = note[at] - '0';
  int fromA4 = (octave - 4) * 12 + semitone - 9;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

SoundClip synthesizeRecipe(std::string_view json, const std::string& fileName) {
  SoundClip clip = render(parseRecipe(json, fileName));
  clip.name = std::filesystem::path(fileName).stem().string();
  return clip;
}

double recipeLengthSeconds(std::string_view json, const std::string& fileName) {
  return static_cast<double>(recipeSamples(parseRecipe(json, fileName))) / kSampleRate;
}

namespace {

std::string readRecipe(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RecipeError(path.string(), "(recipe)", "cannot open the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

}  // namespace

SoundClip loadSoundFile(const std::filesystem::path& path) {
  return synthesizeRecipe(readRecipe(path), path.string());
}

double soundFileLengthSeconds(const std::filesystem::path& path) {
  return recipeLengthSeconds(readRecipe(path), path.string());
}

// Looks in the folder itself, not in subfolders, and takes regular files whose extension is
// exactly .json. The map orders the clips by name, whatever order the directory is listed in.
std::map<std::string, SoundClip> loadSoundFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error)
    throw RecipeError(folder.string(), "(folder)", "cannot list the sound folder: " + error.message());
  std::map<std::string, SoundClip> clips;
  for (const auto& entry : it) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    SoundClip clip = loadSoundFile(entry.path());
    // The key is copied before the clip is moved from, because the pair builds its first member
    // before its second.
    clips.emplace(clip.name, std::move(clip));
  }
  return clips;
}

std::vector<uint8_t> encodeWav(const SoundClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  auto tag = [&out](const char* four) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(four[i]));
  };
  tag("RIFF");
  // Counts everything after this field: the 44 header bytes less the 8 up to here, plus the
  // samples. One second of sound has 88200 data bytes and gives 88236.
  putLittleEndian(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  putLittleEndian(out, 16, 4);           // format chunk size
  putLittleEndian(out, 1, 2);            // PCM
  putLittleEndian(out, 1, 2);            // mono
  putLittleEndian(out, kSampleRate, 4);  // samples per second
  putLittleEndian(out, kSampleRate * 2, 4);
  putLittleEndian(out, 2, 2);   // bytes per frame
  putLittleEndian(out, 16, 2);  // bits per sample
  tag("data");
  putLittleEndian(out, dataBytes, 4);
  // The cast keeps the two's complement bits of a negative sample: -2 is written as FE FF.
  for (int16_t sample : clip.samples) putLittleEndian(out, static_cast<uint16_t>(sample), 2);
  return out;
}

// Opening replaces an existing file at the path. A stream error during the write gives false, just
// as a failed opening does.
bool writeWav(const SoundClip& clip, const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = encodeWav(clip);
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace tw::synth
