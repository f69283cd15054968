// The cloud data connector's fetch side against a real web server on the loopback address,
// started by the test: the game's record stored under its keys, and every way a remote table
// can be bad (not JSON, no record, 404, too slow, too large, a redirect to another scheme)
// leaving the keys as they were. Also values sent to the service, or kept in the outbox while it
// cannot be reached, and the shipped table read through the same code.

#include "platform/cloud/remote_table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/cloud/cloud_data_connector.h"
#include "platform/cloud/web_requests.h"
#include "platform/engine/built_in_paths.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/log/log.h"
#include "platform/store/key_value_store.h"
#include "support/local_web_server.h"
#include "support/temp_assets.h"

namespace rh {
namespace {

// Drives cloud data connectors through real engine frames against a local web server, then looks
// at the results from outside: the key-value store, the captured log, the outbox file and the list
// of values the server received. Most tests follow one path: create a connector with its address
// and outbox folder, fetch the table, save values, pump frames until nothing is under way, then
// compare. The served folder also steers the server, since a file named refuse-posts in it makes
// sends fail. The last two tests call the address functions directly and need neither server nor
// connector.
constexpr const char* kAppId = "com.kestrane.razehold";

// Another game's record first: the connector must pick the one with the game's identifier.
constexpr const char* kTable = R"([
  {"bundleIdentifier": "com.kestrane.other", "MoreGamesLink": "https://x/other",
   "moreGamesImageLink": "https://x/other.png", "Version": "9.9"},
  {"bundleIdentifier": "com.kestrane.razehold",
   "MoreGamesLink": "https://s/a,https://s/b,https://s/c",
   "moreGamesImageLink": "a.png,b.png,c.png", "Version": "0.2.0"}
])";

// Runs frames until `done` holds or `seconds` of real time have passed.
template <class Done>
bool pumpUntil(Engine& engine, Done done, double seconds) {
  // The condition is tested before the clock, so one that already holds returns true without
  // running a frame, and one that comes true in the last frame still counts even if the time is up
  // by then.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine.frame(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class RemoteTableTest : public ::testing::Test {
 protected:
  RemoteTableTest() : server(served.path()) {
    served.write("table.json", kTable);
    // Each key starts with a recognisable old value, so a test can tell a key left alone from one
    // that was erased or overwritten.
    engine.store().setString("MoreGamesLinks", "old links");
    engine.store().setString("MoreGameImageLink", "old pictures");
    engine.store().setString("Version", "old version");
  }
  ~RemoteTableTest() override {
    // These defaults are static and would outlive the test, so a table address set by one test
    // would be used by the next connector with an empty field.
    CloudDataConnector::setDefaultTableAddress(std::nullopt);
    CloudDataConnector::setDefaultDataDir(std::nullopt);
  }

  // Every call makes a new object with its own connector, but all of them share one outbox folder.
  // That is how a test hands values from one connector to the next. The reference is good only
  // until the object is destroyed and a frame has applied it.
  CloudDataConnector& connector(const std::string& address, float timeout = 5.0f) {
    auto* c = engine.createObject("Cloud").addComponent<CloudDataConnector>();
    c->tableAddress = address;
    c->timeoutSeconds = timeout;
    c->dataDir = outbox.path();
    return *c;
  }
  // Fetches and waits for the answer.
  CloudDataConnector::FetchState fetch(CloudDataConnector& c, double seconds = 10.0) {
    // The result of the pump is not checked: if the time runs out, the state returned is still
    // Fetching, and the caller's comparison with Stored or Failed fails.
    c.FetchTable();
    pumpUntil(
        engine, [&] { return c.fetchState() != CloudDataConnector::FetchState::Fetching; },
        seconds);
    return c.fetchState();
  }
  // The fallback text makes a missing key look different from a key that holds an empty string.
  std::string stored(const char* key) { return engine.store().getString(key, "(none)"); }
  std::string logText() {
    std::string text;
    for (const CaptureSink::Entry& e : log->entries()) text += e.text + "\n";
    return text;
  }

  // The order of these members matters. They are built from top to bottom, and the server needs
  // the served folder while the engine needs the assets folder. They are destroyed in reverse, so
  // the engine is gone before the server and the folders it works with.
  test_support::TempAssetsDir assets;
  test_support::TempDir served;
  test_support::TempDir outbox;
  testing_support::LocalWebServer server;
  Engine engine{assets.dir()};
  ScopedLogCapture log;
};

TEST_F(RemoteTableTest, TheGamesRecordIsStoredUnderItsKeys) {
  ASSERT_NE(server.port(), 0) << "the local web server did not start";
  CloudDataConnector& c = connector(server.address("/table.json"));
  // The log text is printed on failure because the connector reports the reason for a failed fetch
  // there, not in its state.
  EXPECT_EQ(fetch(c), CloudDataConnector::FetchState::Stored) << logText();
  EXPECT_EQ(stored("MoreGamesLinks"), "https://s/a,https://s/b,https://s/c");
  EXPECT_EQ(stored("MoreGameImageLink"), "a.png,b.png,c.png");
  EXPECT_EQ(stored("Version"), "0.2.0");
  EXPECT_TRUE(log->contains("CloudData: the record of com.kestrane.razehold from " +
                            server.address("/table.json") +
                            " stored MoreGamesLinks, MoreGameImageLink, Version"));
  EXPECT_TRUE(c.serviceReachable());
}

TEST_F(RemoteTableTest, AnEmptyListKeepsBothListsAndAMissingVersionKeepsTheVersion) {
  ASSERT_NE(server.port(), 0);
  // The record has links but an empty picture list, and no version at all. The two lists are
  // stored together or not at all, so the good link list is not stored either.
  served.write("half.json", R"([{"bundleIdentifier": "com.kestrane.razehold",
      "MoreGamesLink": "https://s/a", "moreGamesImageLink": ""}])");
  CloudDataConnector& c = connector(server.address("/half.json"));
  fetch(c);
  EXPECT_EQ(stored("MoreGamesLinks"), "old links");
  EXPECT_EQ(stored("MoreGameImageLink"), "old pictures");
  EXPECT_EQ(stored("Version"), "old version");
  EXPECT_TRUE(log->containsSubstring("stored nothing"));
}

// One way a fetch can fail, with the text expected in the log. The answered flag separates a
// service that delivered an unusable table from one that gave no usable answer, such as a 404 or a
// time-out.
struct BadTable {
  const char* name;
  const char* path;       // on the local server; a full address when it has a scheme
  const char* why;        // in the log line
  bool answered = false;  // the service answered (so values may be sent to it)
};

class RemoteTableFailureTest : public RemoteTableTest,
                               public ::testing::WithParamInterface<BadTable> {};

TEST_P(RemoteTableFailureTest, LeavesEveryKeyAsItWasWithALogLine) {
  ASSERT_NE(server.port(), 0);
  served.write("malformed.json", R"([{"bundleIdentifier": "com.kestrane.razehold", )");
  served.write("other.json", R"([{"bundleIdentifier": "com.kestrane.other", "Version": "2"}])");
  served.write("object.json", R"({"bundleIdentifier": "com.kestrane.razehold"})");
  // 300 * 1024 is 307200 bytes of blanks, above the limit of 262144. The blanks are legal JSON and
  // a good table follows them, so only the size can make this case fail.
  served.write("big.json", std::string(300 * 1024, ' ') + kTable);
  const std::string path = GetParam().path;
  // A path starting with a slash is put on the local server. Anything else is already a full
  // address and is used as it stands, which is how the ftp and file cases reach the connector
  // directly.
  const std::string address = path.front() == '/' ? server.address(path) : path;
  // The one-second time-out is shorter than the three seconds in the slow case's path, so that
  // case has to end by timing out.
  CloudDataConnector& c = connector(address, 1.0f);

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(fetch(c), CloudDataConnector::FetchState::Failed);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4))
      << "the time-out holds";
  EXPECT_EQ(stored("MoreGamesLinks"), "old links");
  EXPECT_EQ(stored("MoreGameImageLink"), "old pictures");
  EXPECT_EQ(stored("Version"), "old version");
  EXPECT_TRUE(log->containsSubstring(GetParam().why)) << logText();
  EXPECT_TRUE(log->containsSubstring("; the stored values stay as they were")) << logText();
  // Reachability does not follow from the failed state: a malformed table fails the fetch and
  // still leaves the service open for values.
  EXPECT_EQ(c.serviceReachable(), GetParam().answered);
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(
    Tables, RemoteTableFailureTest,
    ::testing::Values(BadTable{"NotJson", "/malformed.json", "not valid JSON", true},
                      BadTable{"NoRecordOfTheGame", "/other.json",
                               "no record for com.kestrane.razehold", true},
                      BadTable{"NotAList", "/object.json", "not a list of records", true},
                      BadTable{"Missing", "/missing.json", "HTTP status 404"},
                      BadTable{"SlowServer", "/slow/3/table.json", "timed out"},
                      BadTable{"TooLarge", "/big.json", "larger than 262144 bytes"},
                      BadTable{"RedirectToFtp", "/redirect/ftp://127.0.0.1/table.json",
                               "Protocol \"ftp\" not supported or disabled"},
                      BadTable{"RedirectToAFile", "/redirect/file:///etc/hostname",
                               "Protocol \"file\" not supported or disabled"},
                      BadTable{"OtherScheme", "ftp://127.0.0.1/table.json",
                               "refused: only http and https addresses are fetched"},
                      BadTable{"FileOutsideTheAssets", "file:///etc/hostname",
                               "refused: file addresses are read only from the game's own folder"}),
    [](const ::testing::TestParamInfo<BadTable>& p) { return std::string(p.param.name); });

TEST_F(RemoteTableTest, TheShippedTableIsReadThroughTheSameCodeAndAnnouncesThisVersion) {
  Engine shipped;  // the game's own assets folder
  auto* c = shipped.createObject("Cloud").addComponent<CloudDataConnector>();
  // The address field is left empty and no default is set in this test, so the connector falls
  // back to the shipped file.
  EXPECT_EQ(c->effectiveTableAddress(),
            "file://" + builtInAssetsDir() + "/" + std::string(CloudDataConnector::kShippedTable));
  c->FetchTable();
  pumpUntil(
      shipped, [&] { return c->fetchState() != CloudDataConnector::FetchState::Fetching; }, 10.0);
  ASSERT_EQ(c->fetchState(), CloudDataConnector::FetchState::Stored) << logText();
  // Offline, the shipped table must not announce an update of the game it ships with.
  EXPECT_EQ(shipped.store().getString("Version", ""), RAZEHOLD_VERSION);
  EXPECT_FALSE(shipped.store().getString("MoreGamesLinks", "").empty());
  EXPECT_FALSE(shipped.store().getString("MoreGameImageLink", "").empty());
  EXPECT_FALSE(c->serviceReachable()) << "a file is no service to send values to";
}

TEST_F(RemoteTableTest, TheHostsAddressStandsInForAnEmptyField) {
  ASSERT_NE(server.port(), 0);
  // Set before the connector fetches, since the empty field is what makes the connector look at
  // this default.
  CloudDataConnector::setDefaultTableAddress(server.address("/table.json"));
  CloudDataConnector& c = connector("");
  EXPECT_EQ(fetch(c), CloudDataConnector::FetchState::Stored);
  EXPECT_EQ(stored("Version"), "0.2.0");
}

// Reads a file with one JSON value per line, used both for the server's list of sends and for the
// outbox. A file that does not exist gives an empty list, because the first read already fails. A
// line that is not complete JSON throws and fails the test.
std::vector<nlohmann::json> jsonLines(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The names of every value the server was sent, in any order.
std::multiset<std::string> sentNames(const test_support::TempDir& served) {
  // A multiset keeps duplicates, so a value sent twice shows up as an extra entry instead of
  // vanishing.
  std::multiset<std::string> names;
  for (const nlohmann::json& batch : jsonLines(served.file("sent.jsonl"))) {
    // Each line of the file is one send, an array of records, so the names are gathered across two
    // levels.
    for (const nlohmann::json& record : batch) names.insert(record["name"].get<std::string>());
  }
  return names;
}

// Keeps the order of the outbox, unlike the names the server received, so tests can check that
// older values stay ahead of newer ones.
std::vector<std::string> pendingNames(CloudDataConnector& c) {
  std::vector<std::string> names;
  for (const CloudRecord& r : c.data().pendingRecords()) names.push_back(r.name);
  return names;
}

TEST_F(RemoteTableTest, ValuesGoToAReachableServiceAndToTheOutboxWhenItFails) {
  ASSERT_NE(server.port(), 0);
  CloudDataConnector& c = connector(server.address("/table.json"));
  // Before the table has been fetched the service is not known to be there: the outbox.
  EXPECT_TRUE(c.saveValue("Early", 1.0f));
  EXPECT_EQ(c.data().pendingRecords().size(), 1u);

  ASSERT_EQ(fetch(c), CloudDataConnector::FetchState::Stored);
  // Nothing is pumped between the fetch and these two saves, so the re-send of the early value and
  // the new sends overlap.
  EXPECT_TRUE(c.saveValue("Crate", 2.5f));
  EXPECT_TRUE(c.saveValue("Vase", 3.5f));  // while the first send is under way
  // Both conditions are needed: new values and the re-sent outbox are tracked apart, and either
  // one can finish first.
  ASSERT_TRUE(pumpUntil(
      engine, [&] { return c.valuesInFlight() == 0 && !c.resendingOutbox(); }, 10.0));
  // The waiting value goes in a send of its own, beside the new ones: compare as a set.
  EXPECT_EQ(sentNames(served), (std::multiset<std::string>{"Crate", "Early", "Vase"}));
  EXPECT_TRUE(c.data().pendingRecords().empty()) << "sent values are not kept";

  // The file only has to exist. From here on the server answers sends with status 500, while
  // tables can still be fetched.
  served.write("refuse-posts", "");
  EXPECT_TRUE(c.saveValue("Lamp", 4.5f));
  ASSERT_TRUE(pumpUntil(
      engine, [&] { return c.valuesInFlight() == 0; }, 10.0));
  EXPECT_TRUE(log->contains(
      "CloudData: cannot send 1 value(s) (HTTP status 500); they wait in the outbox"));
  // The failed send itself marks the service as unreachable, so the next value skips the network.
  // That is why the outbox ends with Lamp first and Bottle after it.
  EXPECT_FALSE(c.serviceReachable());
  EXPECT_TRUE(c.saveValue("Bottle", 5.5f));  // straight to the outbox now
  EXPECT_EQ(pendingNames(c), (std::vector<std::string>{"Lamp", "Bottle"}));
}

// Values an earlier run (or a failed send) left in the outbox reach the service once its table
// has been fetched, oldest first in sends of at most kResendBatch, and leave the outbox only
// then; values saved meanwhile are neither lost nor sent twice.
TEST_F(RemoteTableTest, TheOutboxIsSentOnceTheServiceIsReachableAndEmptiedOnlyByItsAnswers) {
  ASSERT_NE(server.port(), 0);
  const size_t waiting = 2 * CloudDataConnector::kResendBatch + 50;  // three sends
  {
    // Fills the outbox file the way another run would, in a block of its own, so this object is
    // gone before the connector opens the same file.
    CloudData earlierRun(outbox.path() + "/" + std::string(CloudData::kOutboxFileName));
    for (size_t i = 0; i < waiting; ++i) earlierRun.saveValue("Old" + std::to_string(i), 1.0f);
  }
  CloudDataConnector& c = connector(server.address("/table.json"));
  ASSERT_EQ(fetch(c), CloudDataConnector::FetchState::Stored);
  // Nothing asked for the re-send: a stored table starts it, and it is already under way when the
  // fetch helper returns.
  EXPECT_TRUE(c.resendingOutbox());
  EXPECT_TRUE(c.saveValue("New", 2.0f));  // sent on its own, and not put into the outbox
  ASSERT_TRUE(pumpUntil(
      engine, [&] { return c.valuesInFlight() == 0 && !c.resendingOutbox(); }, 20.0));

  std::vector<std::string> old;
  std::vector<size_t> batchSizes;
  for (const nlohmann::json& batch : jsonLines(served.file("sent.jsonl"))) {
    // The new value travels in its own send, so looking at the first record is enough to leave the
    // whole send out of the count.
    if (batch[0]["name"] == "New") continue;
    batchSizes.push_back(batch.size());
    for (const nlohmann::json& record : batch) old.push_back(record["name"]);
  }
  ASSERT_EQ(old.size(), waiting);
  // The file lists sends in the order the server took them, so matching names by index proves that
  // the batches went out one after the other, oldest first.
  for (size_t i = 0; i < waiting; ++i) ASSERT_EQ(old[i], "Old" + std::to_string(i)) << i;
  EXPECT_EQ(batchSizes, (std::vector<size_t>{CloudDataConnector::kResendBatch,
                                             CloudDataConnector::kResendBatch, 50}));
  EXPECT_EQ(sentNames(served).count("New"), 1u);
  EXPECT_TRUE(c.data().pendingRecords().empty());
  // The line above asks the records in memory, and this one reads the file again. A record left
  // only in the file would be sent again by a later run.
  EXPECT_TRUE(jsonLines(c.data().path()).empty()) << "the file itself is emptied";
  EXPECT_TRUE(log->contains("CloudData: sending " +
                            std::to_string(CloudDataConnector::kResendBatch) +
                            " value(s) from the outbox"));
}

TEST_F(RemoteTableTest, AnUnansweredOrRefusedResendLeavesTheOutboxForTheNextOne) {
  ASSERT_NE(server.port(), 0);
  {
    // The 404 leaves the service unreachable, so both values go to the shared outbox without a
    // send. The block ends only the reference; the connector's object stays in the engine.
    CloudDataConnector& offline = connector(server.address("/missing.json"));
    EXPECT_EQ(fetch(offline), CloudDataConnector::FetchState::Failed);
    offline.saveValue("Crate", 1.0f);
    offline.saveValue("Vase", 2.0f);
  }
  // Refused: the records stay, the service counts as unreachable, later values wait too.
  served.write("refuse-posts", "");
  // This connector finds the two values through the shared outbox folder. Its table arrives, so
  // the fetch succeeds and the re-send starts, and only the send is refused.
  CloudDataConnector& refused = connector(server.address("/table.json"));
  ASSERT_EQ(fetch(refused), CloudDataConnector::FetchState::Stored);
  ASSERT_TRUE(pumpUntil(
      engine, [&] { return !refused.resendingOutbox(); }, 10.0));
  EXPECT_TRUE(log->contains(
      "CloudData: cannot send 2 value(s) from the outbox (HTTP status 500); they stay there"));
  EXPECT_FALSE(refused.serviceReachable());
  refused.saveValue("Lamp", 3.0f);
  EXPECT_EQ(pendingNames(refused), (std::vector<std::string>{"Crate", "Vase", "Lamp"}));

  // The connector goes before the answer: nothing is dropped, and the next connector may
  // re-send at once (the re-send is not left marked as under way).
  std::filesystem::remove(served.file("refuse-posts"));
  // Its answers come late (the server waits), so the connector is surely gone before them.
  CloudDataConnector& gone = connector(server.address("/slow/1/table.json"));
  ASSERT_EQ(fetch(gone), CloudDataConnector::FetchState::Stored);
  ASSERT_TRUE(gone.resendingOutbox());
  // The destroy is applied by the next frame, while the server is still holding back its answer.
  // The reference must not be used after that.
  engine.destroy(gone.object());
  engine.frame(1.0 / 60.0);
  CloudDataConnector& next = connector(server.address("/table.json"));
  // Checked before the fetch, because a successful fetch starts the re-send and the list could
  // then change.
  EXPECT_EQ(pendingNames(next), (std::vector<std::string>{"Crate", "Vase", "Lamp"}));
  ASSERT_EQ(fetch(next), CloudDataConnector::FetchState::Stored);
  EXPECT_TRUE(next.resendingOutbox());
  ASSERT_TRUE(pumpUntil(
      engine, [&] { return !next.resendingOutbox(); }, 10.0));
  EXPECT_TRUE(pendingNames(next).empty());
}

TEST_F(RemoteTableTest, AValueStillBeingSentWhenTheConnectorGoesIsKept) {
  ASSERT_NE(server.port(), 0);
  CloudDataConnector& c = connector(server.address("/table.json"));
  ASSERT_EQ(fetch(c), CloudDataConnector::FetchState::Stored);
  // Copied out now, because the connector and its data are gone by the time the file is read.
  const std::string outboxFile = c.data().path();
  c.saveValue("Crate", 2.5f);
  // No frame runs between the save and the destroy, so no answer can have arrived. The connector
  // must then write the value to the outbox as it goes, or it would be lost.
  engine.destroy(c.object());
  engine.frame(1.0 / 60.0);
  std::vector<nlohmann::json> kept = jsonLines(outboxFile);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["name"], "Crate");
}

TEST_F(RemoteTableTest, AnAnswerForAConnectorThatIsGoneIsDropped) {
  ASSERT_NE(server.port(), 0);
  CloudDataConnector& c = connector(server.address("/slow/0.5/table.json"));
  c.FetchTable();
  engine.destroy(c.object());
  // Waits on the engine's web requests because the connector can no longer be asked. The extra
  // frame afterwards gives a finished answer a chance to be delivered, so a wrongly stored version
  // would be seen.
  pumpUntil(
      engine, [&] { return WebRequests::of(engine).running() == 0; }, 10.0);
  engine.frame(1.0 / 60.0);
  EXPECT_EQ(stored("Version"), "old version");
}

TEST_F(RemoteTableTest, AnEngineShutDownCancelsATransferUnderWay) {
  ASSERT_NE(server.port(), 0);
  const auto started = std::chrono::steady_clock::now();
  {
    // The server holds its answer for eight seconds and the connector would wait thirty, so ending
    // within five is possible only if the engine's destructor cuts the transfer short.
    Engine shortLived(assets.dir());
    auto* c = shortLived.createObject("Cloud").addComponent<CloudDataConnector>();
    c->tableAddress = server.address("/slow/8/table.json");
    c->timeoutSeconds = 30.0f;
    c->FetchTable();
    shortLived.frame(1.0 / 60.0);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// A base address, a name found in its table, and the address expected from joining them. An empty
// result means the reference is refused.
struct Reference {
  const char* base;
  const char* reference;
  const char* resolved;
};

// A plain name replaces the last part of the base path, and a query on the base is dropped first.
// A leading slash starts again at the host, and a full address is passed through unchanged. Names
// that climb above the host's root or out of the table's folder give an empty result: from /t/,
// a/../../b.png goes down one level and up two.
TEST(ResolveReferenceTest, RelativeNamesAreTakenFromTheTablesFolderOrHost) {
  const Reference cases[] = {
      {"http://h:8/t/table.json", "a.png", "http://h:8/t/a.png"},
      {"http://h:8/t/table.json?x=1", "img/a.png", "http://h:8/t/img/a.png"},
      {"http://h:8/t/table.json", "/img/a.png", "http://h:8/img/a.png"},
      {"http://h:8", "a.png", "http://h:8/a.png"},
      {"file:///g/assets/cloud/table.json", "cards/a.png", "file:///g/assets/cloud/cards/a.png"},
      {"http://h/t/table.json", "https://o/a.png", "https://o/a.png"},
      {"http://h/t/table.json", "file:///etc/passwd", "file:///etc/passwd"},  // refused later
      {"file:///g/assets/cloud/table.json", "../../../etc/passwd", ""},
      {"http://h/t/table.json", "a/../../b.png", ""},
      {"table.json", "a.png", ""},
      {"http://h/t/table.json", "", ""},
  };
  for (const Reference& c : cases) {
    EXPECT_EQ(resolveReference(c.base, c.reference), c.resolved) << c.base << " + " << c.reference;
  }
}

TEST(FetchableAddressTest, OnlyWebAddressesAndFilesInsideTheLocalFolder) {
  test_support::TempDir root;
  root.write("cloud/table.json", "[]");
  FetchLimits limits;
  limits.localRoot = root.path();
  // The scheme is matched without regard to case, and a web address needs a host and no blanks.
  // File addresses must stay under the local root, even when the dots are written as %2e, and may
  // not name a host.
  const struct {
    std::string address;
    bool fetchable;
  } cases[] = {
      {"http://127.0.0.1:80/t.json", true},
      {"HTTPS://example.invalid/t.json", true},
      {"http:///t.json", false},
      {"ftp://127.0.0.1/t.json", false},
      {"gopher://x/", false},
      {"javascript:alert(1)", false},
      {"http://h/a b.png", false},
      {"file://" + root.path() + "/cloud/table.json", true},
      {"file://" + root.path() + "/cloud/../../outside.json", false},
      {"file://" + root.path() + "/cloud/%2e%2e/x", false},
      {"file:///etc/passwd", false},
      {"file://host" + root.path() + "/cloud/table.json", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isFetchableAddress(c.address, limits, nullptr), c.fetchable) << c.address;
  }
  // With no local root set, even a file that exists and was accepted above is refused, so reading
  // files has to be switched on by the caller.
  FetchLimits noFiles;
  EXPECT_FALSE(isFetchableAddress("file://" + root.path() + "/cloud/table.json", noFiles, nullptr));
}

}  // namespace
}  // namespace rh
