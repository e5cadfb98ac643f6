// The dump file: always complete, always valid UTF-8 JSON, whatever bytes the run carried.

#include <gtest/gtest.h>

#include <filesystem>

#include "game_support/game_runtime.h"
#include "platform/input/input_script.h"
#include "platform/scene/dump.h"
#include "temp_folder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// Each test starts a game runtime on the Main Menu scene, calls writeDumpFile and then looks at
// the disk: the text parsed back as JSON, what stands at the target, and whether the ".writing"
// file beside it is gone. The text goes under that temporary name first and is renamed to the
// target last, so the later tests put a link or a folder in the way of one of those two steps.
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

TEST(DumpFile, BytesThatAreNotUtf8AreReplacedAndTheFileParsesStrictly) {
  auto rt = game::test::makeGameRuntime();
  rt->loadSceneNow("Main Menu");
  rt->preferences().setString("name", "cat\xFF\xFE");
  rt->preferences().setInt("bad\xC3", 1);  // a key cut inside a two-byte letter
  rt->log().info("line \x80 from a plugin");
  InputScript script = InputScript::parse("1 click Start \xE2\x82\n", "run.txt");  // a cut euro sign
  script.post(*rt, 1);
  rt->tick(0.02);

  const fs::path file = testing_support::freshTestFolder() / "dump.json";
  writeDumpFile(*rt, file.string());
  const Json dump = Json::parse(testing_support::readBytes(file));  // throws on invalid UTF-8
  // FF and FE can start no UTF-8 letter, so each turns into its own mark: five bytes become "cat"
  // and two marks.
  EXPECT_EQ(dump["preferences"]["name"]["value"], std::string("cat") + kReplacement + kReplacement);
  EXPECT_TRUE(dump["preferences"].contains(std::string("bad") + kReplacement));
  std::string log;
  for (const Json& line : dump["log"]) log += line["text"].get<std::string>() + "\n";
  EXPECT_NE(log.find(std::string("line ") + kReplacement + " from a plugin"), std::string::npos) << log;
  // The closing quote is left out of the search, so it holds whether the two leftover bytes become
  // one mark or two.
  EXPECT_NE(log.find(std::string("no button \"Start ") + kReplacement), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(file.string() + ".writing"));
}

TEST(DumpFile, ALinkPlantedAtTheTemporaryNameIsReplacedNotWrittenThrough) {
  auto rt = game::test::makeGameRuntime();
  rt->loadSceneNow("Main Menu");
  const fs::path folder = testing_support::freshTestFolder();
  const fs::path victim = folder / "victim.txt";
  testing_support::writeBytes(victim, "keep me");
  const fs::path file = folder / "dump.json";
  fs::create_symlink(victim, file.string() + ".writing");
  writeDumpFile(*rt, file.string());
  EXPECT_EQ(testing_support::readBytes(victim), "keep me");
  // symlink_status looks at the entry itself; following the path would let a link renamed into
  // place pass as a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".writing")));
}

TEST(DumpFile, AFailedWriteLeavesTheEarlierDumpWhole) {
  auto rt = game::test::makeGameRuntime();
  rt->loadSceneNow("Main Menu");
  const fs::path folder = testing_support::freshTestFolder();
  // The dump's place is taken by a folder, so the final rename fails after the text was written.
  const fs::path taken = folder / "dump.json";
  // The inner folder is the witness: it would be gone if the failed dump had cleared its target.
  fs::create_directories(taken / "inside");
  EXPECT_THROW(writeDumpFile(*rt, taken.string()), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  EXPECT_FALSE(fs::exists(taken.string() + ".writing"));
  try {
    writeDumpFile(*rt, (folder / "missing" / "dump.json").string());
    ADD_FAILURE() << "wrote into a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing/dump.json: cannot write the dump"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace tw
