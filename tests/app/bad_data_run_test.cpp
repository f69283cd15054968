// Hand-made bad files and arguments given to the real executable: each ends the start with one
// line that names the file and the place, and a clean exit code, never an abort or a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/game_process.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;

// Lines of `text` that contain `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack a newline. For "a\nb" the second search finds none, so the end
    // becomes 3, "b" is taken, and start becomes 4, which ends the loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    if (line.find(part) != std::string::npos) out.push_back(line);
    start = end + 1;
  }
  return out;
}

// A private assets folder with a one-object start scene and a crate template, which each case
// then spoils in one place.
class BadDataRun : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing_support::makeTempDirectory("razehold-baddata");
    // An empty root would turn the paths below into /assets and /data at the top of the file
    // system.
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ + "/assets/scenes");
    fs::create_directories(root_ + "/assets/templates");
    fs::create_directories(root_ + "/data");
    // The position in this list is the build index: Start is 0 and Other is 1.
    write("build.json", R"(["Start", "Other"])");
    write("scenes/Other.json", R"({"objects": []})");
    write("templates/crate.json", R"({"object": {"name": "Crate"}})");
    startScene(R"({"name": "Clock", "components": [{"type": "DemoClock"}]})");
  }
  void TearDown() override { fs::remove_all(root_); }

  // The folder in the path has to exist already, since ofstream creates a file but no directories.
  void write(const std::string& path, const std::string& text) {
    std::ofstream(root_ + "/assets/" + path) << text;
  }
  void startScene(const std::string& objects) {
    write("scenes/Start.json", "{\"objects\": [\n" + objects + "\n]}\n");
  }
  RunResult run(const std::string& args = "") {
    // Three frames are enough to load the start scene and run its components, and the process then
    // ends by itself.
    return testing_support::runGame("--headless --frames 3 --data-dir " + root_ + "/data " + args,
                                    "RAZEHOLD_ASSETS_DIR=" + root_ + "/assets ");
  }

  std::string root_;
};

// Numbers beyond the double range end the parse with a message, in every file the game reads.
TEST_F(BadDataRun, ANumberBeyondTheDoubleRangeIsOneLineNamingTheFileAndPlace) {
  struct Case {
    const char* what;
    std::string file;  // relative to assets/, or the input script
    std::string text;
    std::string args;
    int exitCode;
    std::string place;  // expected in the one line
  };
  const std::string script = root_ + "/input.jsonl";
  const std::vector<Case> cases = {
      {"build list", "build.json", "[\"Start\",\n 1e400]", "", 2,
       "build.json: not valid JSON at line 2, column"},
      {"scene", "scenes/Start.json",
       "{\"objects\": [{\"name\": \"A\", \"position\": [1e400, 0, 0]}]}", "", 1,
       "Start.json: not valid JSON at line 1, column"},
      {"template", "templates/crate.json",
       "{\"object\": {\"name\": \"Crate\", \"scale\": [1, 1, -1e999]}}", "", 1,
       "crate.json: not valid JSON at line 1, column"},
      {"input script", "",
       "{\"frame\": 1, \"click\": \"Clock\"}\n{\"at\": 1e400, \"button\": \"Fire1\", \"state\": "
       "\"down\"}\n",
       "--input " + script, 2, "input.jsonl:2: not valid JSON (column"},
  };
  for (const Case& c : cases) {
    // The cases share one test body, so each sets up fresh files of its own. Otherwise the build
    // list spoiled by the first case would stop all the later runs.
    SetUp();
    // The default start scene refers to no template, so the spoiled crate would go unread. A
    // spawner that names it makes the game load it. The std::string makes this a comparison of
    // text and not of pointers.
    if (c.what == std::string("template")) {
      startScene(R"({"name": "Spawner", "components": [{"type": "DemoSpawner",
                    "fields": {"prefab": {"template": "templates/crate"}}}]})");
    }
    // An empty file name marks the input script, which lies outside assets/ and is reached through
    // the --input argument.
    if (c.file.empty()) {
      std::ofstream(script) << c.text;
    } else {
      write(c.file, c.text);
    }
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.output;
    // The C++ runtime typically prints this word when an exception is not caught, so its absence
    // shows that the error was handled.
    EXPECT_EQ(r.output.find("terminate"), std::string::npos) << c.what << "\n" << r.output;
    EXPECT_EQ(linesWith(r.output, c.place).size(), 1u) << c.what << "\n" << r.output;
    TearDown();
  }
}

// A template that comes back to itself would build forever and overflow the stack.
TEST_F(BadDataRun, TemplateCyclesAreRefusedNamingTheChain) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> templates;
    std::string chain;
  };
  // Builds a template whose only component is a spawner with `target` as its prefab, so loading
  // one template leads on to the next.
  auto spawnerOf = [](const std::string& name, const std::string& target) {
    return "{\"object\": {\"name\": \"" + name +
           "\", \"components\": [{\"type\": \"DemoSpawner\", \"fields\": {\"prefab\": "
           "{\"template\": \"" +
           target + "\"}}}]}}";
  };
  const std::vector<Case> cases = {
      {"itself through a field",
       {{"a", spawnerOf("A", "templates/a")}},
       R"(template cycle: "templates/a" -> "templates/a")"},
      {"each other through fields",
       {{"a", spawnerOf("A", "templates/b")}, {"b", spawnerOf("B", "templates/a")}},
       R"(template cycle: "templates/a" -> "templates/b" -> "templates/a")"},
      {"itself as a child",
       {{"a",
         R"({"object": {"name": "A", "children": [{"name": "Inner", "template": "templates/a"}]}})"}},
       R"(template cycle: "templates/a" -> "templates/a")"},
  };
  for (const Case& c : cases) {
    SetUp();
    // Files are written with .json, while references leave the extension out.
    for (const auto& [name, text] : c.templates) write("templates/" + name + ".json", text);
    // Each case enters at templates/a, so each expected chain starts with that name and ends where
    // it comes round to it again.
    startScene(R"({"name": "Spawner", "components": [{"type": "DemoSpawner",
                  "fields": {"prefab": {"template": "templates/a"}}}]})");
    const RunResult r = run();
    EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
    EXPECT_EQ(linesWith(r.output, c.chain).size(), 1u) << c.what << "\n" << r.output;
    TearDown();
  }
}

// 15,000 levels of children once overflowed the stack; the stated limit refuses them.
TEST_F(BadDataRun, NestingBeyondTheLimitIsRefused) {
  std::string deep = R"({"name": "Top")";
  std::string close;
  for (int i = 0; i < 15000; ++i) {
    // Each level opens one array and one object and adds the matching "}]" to `close`. With one
    // level the result is {"name": "Top", "children": [{"name": "N"}]}, where the last brace,
    // added below, closes Top.
    deep += R"(, "children": [{"name": "N")";
    close += "}]";
  }
  startScene(deep + close + "}");
  const RunResult r = run();
  // Only the first 2000 characters are printed, so a failure does not flood the report.
  EXPECT_EQ(r.exitCode, 1) << r.output.substr(0, 2000);
  EXPECT_EQ(linesWith(r.output, "Start.json: not valid JSON at line 2, column").size(), 1u)
      << r.output.substr(0, 2000);
  EXPECT_NE(r.output.find("nest deeper than 100 levels"), std::string::npos);
}

// Numbers that fit JSON but not the field loaded wrong without a word.
TEST_F(BadDataRun, OutOfRangeAndNonFiniteValuesAreRefusedWithALine) {
  struct Case {
    const char* what;
    std::string object;
    std::string line;
  };
  // An int ends at 2147483647, so 2^31 is the first value too large. 4294967301 is 2^32 + 5 and
  // would pass as layer 5 if cut to 32 bits. 1e300 and -1e39 fit a double but lie beyond a float's
  // limit of about 3.4e38.
  const std::vector<Case> cases = {
      {"int field given 3e9",
       R"({"name": "S", "components": [{"type": "DemoSpawner", "fields": {"count": 3e9}}]})",
       "field 'count': integer 3000000000.0 out of range"},
      {"int field given 2^31",
       R"({"name": "S", "components": [{"type": "DemoSpawner", "fields": {"count": 2147483648}}]})",
       "field 'count': integer 2147483648 out of range"},
      {"int field given a fraction",
       R"({"name": "S", "components": [{"type": "DemoSpawner", "fields": {"count": 2.5}}]})",
       "field 'count': expected an integer, found 2.5"},
      {"layer beyond 32 bits", R"({"name": "S", "layer": 4294967301})",
       "'layer' must be an integer from 0 to 31, not 4294967301"},
      {"negative layer", R"({"name": "S", "layer": -1})",
       "'layer' must be an integer from 0 to 31, not -1"},
      {"position beyond float", R"({"name": "S", "position": [1e300, 0, 0]})",
       "'position' holds 1e+300, beyond the range of a float"},
      {"float field beyond float",
       R"({"name": "S", "components": [{"type": "DemoSpawner", "fields": {"spacing": -1e39}}]})",
       "field 'spacing': number -1e+39 is beyond the range of a float"},
  };
  for (const Case& c : cases) {
    SetUp();
    startScene(c.object);
    const RunResult r = run();
    EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.output;
    const std::vector<std::string> lines = linesWith(r.output, c.line);
    // Must be an ASSERT, because the next line reads lines[0].
    ASSERT_EQ(lines.size(), 1u) << c.what << "\n" << r.output;
    EXPECT_NE(lines[0].find("Start.json"), std::string::npos) << lines[0];
    TearDown();
  }
}

TEST_F(BadDataRun, ArgumentsThatWouldWrapOrReadNothingExitWithTwo) {
  struct Case {
    std::string args;
    std::string line;
  };
  // 4294967296 is 2^32 and would wrap to 0, the valid index of Start, so the wrong scene would
  // open without a word; 4294967298 would wrap to 2. The third number is too large even for 64
  // bits.
  const std::vector<Case> cases = {
      {"--scene 4294967296", "razehold: --scene: build index 4294967296 is out of range"},
      {"--scene 4294967298", "razehold: --scene: build index 4294967298 is out of range"},
      {"--scene 99999999999999999999999",
       "razehold: --scene: build index 99999999999999999999999 is out of range"},
      {"--input /", "razehold: input script \"/\" is a directory, not a file"},
      {"--input " + root_, "is a directory, not a file"},
  };
  for (const Case& c : cases) {
    // Nothing is written here, so the cases can share the files from one SetUp().
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
    EXPECT_EQ(linesWith(r.output, c.line).size(), 1u) << c.args << "\n" << r.output;
    // The arguments have to be refused before any scene begins to load.
    EXPECT_EQ(r.output.find("Loading scene"), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST_F(BadDataRun, AnUnknownSceneListsTheScenesThereAre) {
  // 7 is a well-formed index with no scene behind it, so it is treated like an unknown name and
  // exits with 1, whereas an index out of range exits with 2.
  for (const std::string scene : {"NoSuchScene", "7"}) {
    const RunResult r = run("--scene " + scene);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_EQ(linesWith(r.output, "the scenes are: 0 Start, 1 Other").size(), 1u) << r.output;
  }
}

}  // namespace
