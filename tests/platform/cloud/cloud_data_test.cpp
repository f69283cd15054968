// The cloud connector's save side: the outbox file, its memory fallback, refused values, and the
// connector component's choice of directory.

#include "platform/cloud/cloud_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/cloud/cloud_data_connector.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace rh {
namespace {

// Saves named values through the outbox and reads them back, both through its own interface and
// from the file on disk, where each value is one line of JSON. Every test gets a fresh temporary
// directory and a log capture, since refusals and the fallback to memory are announced in the log.
// The last tests go one level up, to outboxes shared by directory and to the connector component
// that decides which directory is used.
class CloudDataTest : public ::testing::Test {
 protected:
  CloudDataTest() {
    // mkdtemp replaces the six X in place, so it needs the string's own writable buffer. If it
    // fails, dir stays empty and the check below reports it; EXPECT is used because ASSERT returns
    // from the function, which a constructor does not allow.
    std::string pattern = (std::filesystem::temp_directory_path() / "rh_cloud_XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
    EXPECT_FALSE(dir.empty());
  }
  ~CloudDataTest() override {
    // The overload with an error code does not throw on a failed removal, which would end the
    // program from inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    // The default directory is shared by all connectors in the process, so it is reset here or it
    // would carry over into the next test.
    CloudDataConnector::setDefaultDataDir(std::nullopt);
  }
  // Returns the file's lines without their line ends; a file that cannot be opened gives an empty
  // list.
  std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }

  ScopedLogCapture log;
  std::string dir;
};

TEST_F(CloudDataTest, EachValueIsOneFlushedLineWithItsNameValueAndTime) {
  const std::string path = dir + "/cloud_outbox.jsonl";
  CloudData data(path);
  ASSERT_TRUE(data.isPersistent());
  // The times before and after the saves bracket the recorded one, so no exact clock value is
  // needed.
  const int64_t before = nowMs();
  EXPECT_TRUE(data.saveValue("Crate", 6.25f));
  EXPECT_TRUE(data.saveValue("Ball \"7\"", 0.5f));
  const int64_t after = nowMs();

  // Read while the outbox is still open: every line is already on disk.
  const std::vector<std::string> written = lines(path);
  ASSERT_EQ(written.size(), 2u);
  const nlohmann::json first = nlohmann::json::parse(written[0]);
  EXPECT_EQ(first["name"], "Crate");
  EXPECT_FLOAT_EQ(first["value"].get<float>(), 6.25f);
  EXPECT_GE(first["timeMs"].get<int64_t>(), before);
  EXPECT_LE(first["timeMs"].get<int64_t>(), after);
  // The quotes in the name have to be escaped in the file for the line to parse back to the same
  // name.
  EXPECT_EQ(nlohmann::json::parse(written[1])["name"], "Ball \"7\"");
}

TEST_F(CloudDataTest, NothingIsLostAcrossReopeningAndBadLinesAreSkipped) {
  const std::string path = dir + "/cloud_outbox.jsonl";
  {
    CloudData data(path);
    data.saveValue("A", 1.0f);
  }
  {
    std::ofstream torn(path, std::ios::app);
    torn << "{\"name\":\"half";  // a line cut short
    torn << "\n";
  }
  CloudData again(path);
  again.saveValue("B", 2.0f);
  const std::vector<CloudRecord> records = again.pendingRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "A");
  EXPECT_EQ(records[1].name, "B");
  EXPECT_FLOAT_EQ(records[1].value, 2.0f);
  EXPECT_TRUE(log->containsSubstring("line 2 of " + path + " is not a record; skipped"));
}

TEST_F(CloudDataTest, BadValuesAreRefusedWithAClearLine) {
  CloudData data(dir + "/cloud_outbox.jsonl");
  EXPECT_FALSE(data.saveValue("", 1.0f));
  EXPECT_TRUE(log->contains("CloudData: a value needs a name; not saved"));
  // JSON has no way to write NaN or infinity, so such a value could not be read back as a number.
  EXPECT_FALSE(data.saveValue("Crate", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(data.saveValue("Crate", std::numeric_limits<float>::infinity()));
  EXPECT_TRUE(log->contains("CloudData: the value for \"Crate\" is not finite; not saved"));
  EXPECT_TRUE(data.pendingRecords().empty());
}

TEST_F(CloudDataTest, WithoutAUsableFileValuesAreKeptInMemory) {
  CloudData noDir = CloudData::inDataDir(std::nullopt);
  EXPECT_TRUE(log->contains("CloudData: no data directory; values are kept in memory"));
  EXPECT_FALSE(noDir.isPersistent());
  noDir.saveValue("Crate", 3.0f);
  ASSERT_EQ(noDir.pendingRecords().size(), 1u);
  EXPECT_EQ(noDir.pendingRecords()[0].name, "Crate");

  CloudData unopenable(dir);  // a directory cannot be appended to
  EXPECT_TRUE(
      log->contains("CloudData: cannot open the outbox " + dir + "; values are kept in memory"));
  EXPECT_FALSE(unopenable.isPersistent());
  unopenable.saveValue("Ball", 4.0f);
  EXPECT_EQ(unopenable.pendingRecords().size(), 1u);
}

// Dropping the records the service has taken, from a file outbox and from a memory one: the
// rest stay in order, the file holds exactly them (also after reopening), and later values are
// appended behind them.
TEST_F(CloudDataTest, DroppingTheOldestKeepsTheRestInOrderAndLaterValuesBehindThem) {
  struct Case {
    const char* name;
    bool inFile;
  };
  // The same steps run on both kinds of outbox: A, B, C less the oldest two leaves C, then D goes
  // behind it. Dropping 5 of the remaining 2 is no error and empties the outbox.
  for (const Case& c : {Case{"file", true}, Case{"memory", false}}) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + c.name + ".jsonl";
    CloudData data = c.inFile ? CloudData(path) : CloudData::inDataDir(std::nullopt);
    for (const char* n : {"A", "B", "C"}) data.saveValue(n, 1.0f);
    EXPECT_EQ(data.pendingCount(), 3u);
    ASSERT_TRUE(data.dropOldest(2));
    data.saveValue("D", 2.0f);
    EXPECT_EQ(data.pendingCount(), 2u);
    std::vector<std::string> names;
    for (const CloudRecord& r : data.pendingRecords()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"C", "D"}));
    ASSERT_TRUE(data.dropOldest(5));  // more than there are: all
    EXPECT_EQ(data.pendingCount(), 0u);
    EXPECT_TRUE(data.pendingRecords().empty());
    if (c.inFile) {
      data.saveValue("E", 3.0f);
      // One line means that the dropped records have really left the file and that saving still
      // works after it was emptied.
      EXPECT_EQ(lines(path).size(), 1u);
      EXPECT_EQ(CloudData(path).pendingRecords().size(), 1u);
      // No side file with this ending may be left next to the outbox once records have been
      // dropped.
      EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    }
  }
}

TEST_F(CloudDataTest, ConnectorsSavingIntoOneDirectoryShareOneOutbox) {
  const std::shared_ptr<CloudData> a = CloudData::shared(dir);
  const std::shared_ptr<CloudData> b = CloudData::shared(dir);
  EXPECT_EQ(a.get(), b.get());
  a->saveValue("A", 1.0f);
  b->saveValue("B", 1.0f);
  ASSERT_TRUE(a->dropOldest(1));
  b->saveValue("C", 1.0f);  // must land in the rewritten file, not the replaced one
  EXPECT_EQ(lines(dir + "/cloud_outbox.jsonl").size(), 2u);
  // Without a directory there is nothing to share, so each call makes an outbox of its own. Both
  // temporaries live until the comparison is done, so the second cannot reuse the first one's
  // address.
  EXPECT_NE(CloudData::shared(std::nullopt).get(), CloudData::shared(std::nullopt).get());
}

TEST_F(CloudDataTest, TheConnectorPutsItsOutboxInItsDirectoryOrTheDefaultOne) {
  Engine engine;
  // The raw string is split so that the temporary directory can be spliced into the dataDir field.
  // The "own" folder does not exist yet; the connector has to create it.
  ASSERT_TRUE(engine.loadSceneFromText("Cloud", R"({"objects":[{"name":"Connector","components":[
      {"type":"CloudDataConnector","fields":{"dataDir":")" +
                                                    dir + "/own" + R"("}}]}]})"));
  auto* own = engine.findComponent<CloudDataConnector>();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->saveValue("Crate", 1.5f));
  EXPECT_EQ(lines(dir + "/own/cloud_outbox.jsonl").size(), 1u);

  // Applies to connectors whose dataDir is not set, like the second one.
  CloudDataConnector::setDefaultDataDir(dir + "/host");
  auto* byDefault = engine.createObject("Second").addComponent<CloudDataConnector>();
  byDefault->saveValue("Ball", 2.5f);
  EXPECT_EQ(lines(dir + "/host/cloud_outbox.jsonl").size(), 1u);

  // A plain file in the place of a parent folder makes it impossible to create "sub" below it. The
  // temporary stream closes at the end of the statement.
  std::ofstream(dir + "/plain_file") << "x";
  auto* blocked = engine.createObject("Third").addComponent<CloudDataConnector>();
  // Set after the component was added but before its first save, and it still counts. The default
  // directory is usable at this point, so ending up in memory also shows that a bad dataDir does
  // not fall back to the default.
  blocked->dataDir = dir + "/plain_file/sub";
  EXPECT_TRUE(blocked->saveValue("Vase", 3.5f));
  EXPECT_FALSE(blocked->data().isPersistent());
  EXPECT_TRUE(log->contains("CloudData: no data directory; values are kept in memory"));
  EXPECT_EQ(blocked->data().pendingRecords().size(), 1u);
}

}  // namespace
}  // namespace rh
