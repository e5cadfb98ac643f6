// Play-through proofs: every shipped section played headless from its spawn point by its input
// script, ending where sections.txt says. The table is the place to add a section. A row may play
// several scripts, "first.txt + SCENE: next.txt + ...": each one after the first starts when its
// scene first runs, so a whole world or the whole game is the proofs of its parts, each written once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The proofs folder sits beside the fixtures folder that the build passes in.
const fs::path kProofs = fs::path(TW_FIXTURES_DIR).parent_path() / "proofs";

// The defaults double as the mark of an unreadable row: readTable fills in only the line, and the
// test then refuses the empty scene.
struct Proof {
  std::string scene;
  std::string script;
  int frames = 0;
  std::vector<std::string> conditions;
  int line = 0;
};

// Failures name the row, not the bytes of the struct.
void PrintTo(const Proof& p, std::ostream* os) {
  *os << p.scene << " | " << p.script << " (line " << p.line << ")";
}

std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  // The carriage return of a CRLF line is cut only at the end. For a lone "\r", b is npos and b -
  // a + 1 wraps to 0, which gives "".
  const size_t b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Empty pieces are kept, so a blank column still counts towards the four that readTable expects.
// Text without the separator comes back as one piece.
std::vector<std::string> split(const std::string& s, const std::string& by) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = s.find(by, start)) != std::string::npos; start = at + by.size())
    out.push_back(trim(s.substr(start, at - start)));
  out.push_back(trim(s.substr(start)));
  return out;
}

std::vector<Proof> readTable() {
  std::vector<Proof> out;
  std::ifstream in(kProofs / "sections.txt");
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (trim(text).empty() || trim(text)[0] == '#') continue;
    const std::vector<std::string> columns = split(text, " | ");
    Proof p;
    p.line = line;
    if (columns.size() == 4) {
      p.scene = columns[0];
      p.script = columns[1];
      // atoi gives 0 for text that is no number, and the test rejects a frame count of 0.
      p.frames = std::atoi(columns[2].c_str());
      p.conditions = split(columns[3], " and ");
    }
    // A row with the wrong number of columns is still added, so it fails as a test naming its line
    // instead of silently dropping out.
    out.push_back(p);
  }
  return out;
}

// Equality is exact, with no tolerance, so positions that come out of physics are better checked
// with a range.
bool compare(double a, const std::string& op, double b) {
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == "==") return a == b;
  if (op == ">=") return a >= b;
  if (op == ">") return a > b;
  return false;
}

// The pointer leads into dump and is good only while dump lives. The first object with the path
// wins.
const json* objectAt(const json& dump, const std::string& path) {
  for (const json& o : dump["objects"])
    if (o["path"] == path) return &o;
  return nullptr;
}

// "" when the condition holds, else what was found.
std::string check(const json& dump, const std::string& condition) {
  // The greedy first group lets paths hold spaces: "Big Box x >= 12.5" splits into "Big Box", "x",
  // ">=" and "12.5". Both patterns are static so that they are compiled once.
  static const std::regex position(R"((.+) (x|y) (<|<=|==|>=|>) (-?[0-9.]+))");
  static const std::regex field(
      R"((.+) ([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*) (<|<=|==|>=|>) (.+))");
  std::smatch m;
  // rfind with position 0 tests for a prefix, and 9 is the length of "scene is ".
  if (condition.rfind("scene is ", 0) == 0) {
    const std::string want = condition.substr(9);
    return dump["scene"] == want ? "" : "the scene is " + dump["scene"].dump();
  }
  if (condition.rfind("logged ", 0) == 0) {
    for (const json& line : dump["log"])
      if (line["text"] == condition.substr(7)) return "";
    return "no such log line";
  }
  if (std::regex_match(condition, m, position)) {
    const json* o = objectAt(dump, m[1]);
    if (!o) return "no object " + m[1].str();
    const double v = (*o)["position"][m[2] == "x" ? 0 : 1].get<double>();
    return compare(v, m[3], std::stod(m[4])) ? "" : m[2].str() + " is " + std::to_string(v);
  }
  if (std::regex_match(condition, m, field)) {
    const json* o = objectAt(dump, m[1]);
    if (!o) return "no object " + m[1].str();
    for (const json& c : (*o)["components"]) {
      // A component of the right type without the field is passed over, so among several of one
      // type the first that has the field decides.
      if (c["type"] != m[2].str() || !c["fields"].contains(m[3].str())) continue;
      const json& v = c["fields"][m[3].str()];
      // The wanted value is read as JSON, so a string must be written in quotes. Text that does
      // not parse gives a discarded value, which equals nothing, and no exception.
      const json want = json::parse(m[5].str(), nullptr, false);
      // Two numbers are compared as doubles with any operator, so 3 matches 3.0. For everything
      // else only == can hold.
      const bool ok = v.is_number() && want.is_number() ? compare(v.get<double>(), m[4], want.get<double>())
                                                        : m[4] == "==" && v == want;
      return ok ? "" : "it is " + v.dump();
    }
    return "no field " + m[2].str() + "." + m[3].str();
  }
  return "unreadable condition";
}

// "a.txt + WORLD 02: b.txt": the first script and, for each later one, its scene and file.
struct Scripts {
  std::string first;
  std::vector<std::pair<std::string, std::string>> fromScene;
};

// "a.txt + WORLD 02: b.txt" gives first "a.txt" and one pair, "WORLD 02" with "b.txt". A later
// part without a scene is kept with an empty one, for the test to report.
Scripts scriptsOf(const std::string& column) {
  Scripts out;
  for (const std::string& part : split(column, " + ")) {
    const size_t colon = part.find(": ");
    if (out.first.empty() && colon == std::string::npos)
      out.first = part;
    else
      out.fromScene.emplace_back(colon == std::string::npos ? "" : part.substr(0, colon),
                                 colon == std::string::npos ? part : part.substr(colon + 2));
  }
  return out;
}

class PlayThrough : public ::testing::TestWithParam<Proof> {};

TEST_P(PlayThrough, EndsWhereTheTableSays) {
  const Proof& p = GetParam();
  ASSERT_FALSE(p.scene.empty() || p.frames <= 0 || p.conditions.empty())
      << "sections.txt:" << p.line << ": expected scene | script | frames | end condition";
  const Scripts scripts = scriptsOf(p.script);
  ASSERT_TRUE(fs::exists(kProofs / scripts.first))
      << "sections.txt:" << p.line << ": no script " << scripts.first;
  std::string later;
  for (const auto& [scene, script] : scripts.fromScene) {
    ASSERT_FALSE(scene.empty()) << "sections.txt:" << p.line << ": " << script
                                << " names no scene to start at";
    ASSERT_TRUE(fs::exists(kProofs / script)) << "sections.txt:" << p.line << ": no script " << script;
    // The quotes keep a scene name with spaces, such as WORLD 02, together as one shell argument.
    later += " --input-from-scene '" + scene + "=" + (kProofs / script).string() + "'";
  }
  const fs::path dir = tw::testing_support::freshTestFolder();
  const fs::path dumpFile = dir / "dump.json";
  // The clock and seed are fixed so that a script meets the same conditions on each run. The error
  // output goes into the test's folder, which is cleared only when the test starts again.
  const std::string cmd = std::string(TW_TRAPWORLDS_EXE) + " --headless --scene '" + p.scene + "' --frames " +
                          std::to_string(p.frames) + " --input '" + (kProofs / scripts.first).string() + "'" +
                          later + " --memory-prefs --now 2026-12-23T10:00:00 --seed 1 --dump '" +
                          dumpFile.string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
  // A failed run must stop the test here, before a dump that may not exist is parsed.
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dumpFile);
  const json dump = json::parse(in);
  for (const std::string& condition : p.conditions)
    EXPECT_EQ(check(dump, condition), "") << p.scene << " with " << p.script << ": " << condition;
}

// GoogleTest wants unique names of letters, digits and underscores, so "w1-2.txt" becomes "w1_2".
std::string proofName(const ::testing::TestParamInfo<Proof>& info) {
  std::string name = fs::path(scriptsOf(info.param.script).first).stem().string();
  if (!scriptsOf(info.param.script).fromScene.empty()) name += "_and_on";
  // One script may be checked at several frames: later rows of a script carry their frame count.
  for (const Proof& other : readTable())
    if (other.script == info.param.script && other.line < info.param.line) {
      // The first row of a script keeps the bare name, so adding a later row does not rename it;
      // that later row at 900 frames gets "_at_900".
      name += "_at_" + std::to_string(info.param.frames);
      break;
    }
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name.empty() ? "line" + std::to_string(info.param.line) : name;
}

// The table is read when the program starts, so a new row becomes a test without a rebuild.
INSTANTIATE_TEST_SUITE_P(Sections, PlayThrough, ::testing::ValuesIn(readTable()), proofName);

}  // namespace
