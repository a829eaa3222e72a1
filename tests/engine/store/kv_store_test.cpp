#include "engine/store/kv_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/log.h"

namespace fs = std::filesystem;
using engine::KvStore;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
  return bytes;
}

// What a path holds: a file's bytes, or a folder's entries and their bytes.
std::string snapshot(const fs::path& p) {
  if (!fs::is_directory(p)) return readFile(p);
  std::string all;
  for (const auto& entry : fs::directory_iterator(p))
    all += entry.path().filename().string() + "=" + readFile(entry.path()) + ";";
  return all;
}

std::int64_t queryNumber(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  std::int64_t n = -1;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    n = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return n;
}

double queryDouble(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  double v = -1e9;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    v = sqlite3_column_double(stmt, 0);
  sqlite3_finalize(stmt);
  return v;
}

// Runs `body` in a child process that ends with _exit(0); returns its wait status.
int runInChild(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  return status;
}

// Named after the module, so `ctest -R store` picks these tests out.
class store : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setEcho(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("cb_store_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "saves" / "castle.db").string();
    logMark_ = engine::log::count();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> newLogLines() const { return engine::log::since(logMark_); }

  std::vector<fs::path> asideFiles() const {
    std::vector<fs::path> found;
    const std::string prefix = fs::path(path_).filename().string() + ".bad-";
    for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path()))
      if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    return found;
  }

  fs::path dir_;
  std::string path_;
  std::size_t logMark_ = 0;
};

TEST_F(store, ValuesSurviveReopenAndCloseLeavesOneFile) {
  const std::string withNul("a\0b", 3);
  const std::string longText(200000, 'x');
  {
    KvStore store(path_);
    EXPECT_EQ(store.path(), path_);
    store.setInt("min", INT_MIN);
    store.setInt("max", INT_MAX);
    store.setFloat("third", 1.0f / 3.0f);
    store.setFloat("tiny", 1e-40f);
    store.setText("name", "Château ✨");
    store.setText("nul", withNul);
    store.setText("long", longText);
    store.setInt("", 9);  // the empty key is a key like any other
  }
  // A clean close checkpoints the log into the main file.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path_).parent_path()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"castle.db"});

  KvStore store(path_);
  EXPECT_EQ(store.getInt("min"), INT_MIN);
  EXPECT_EQ(store.getInt("max"), INT_MAX);
  EXPECT_EQ(store.getFloat("third"), 1.0f / 3.0f);
  EXPECT_EQ(store.getFloat("tiny"), 1e-40f);
  EXPECT_EQ(store.getText("name"), "Château ✨");
  EXPECT_EQ(store.getText("nul"), withNul);
  EXPECT_EQ(store.getText("long"), longText);
  EXPECT_EQ(store.getInt(""), 9);
  EXPECT_FALSE(store.hasPendingWrites());
  EXPECT_TRUE(newLogLines().empty());
}

// Each case runs its steps on one key, "k", and then reads it back with distinct defaults:
// in memory, from a file flushed after every step, and from a file written in one batch.
TEST_F(store, ReadsGiveDefaultsForMissingKeysAndOtherTypes) {
  using Step = std::function<void(KvStore&)>;
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool present;
    int asInt;
    float asFloat;
    std::string asText;
  };
  const int di = -7;
  const float df = -7.5f;
  const std::string dt = "none";
  const Case cases[] = {
      {"never set", {}, false, di, df, dt},
      {"int", {[](KvStore& s) { s.setInt("k", 42); }}, true, 42, df, dt},
      {"zero is a value, not a miss", {[](KvStore& s) { s.setInt("k", 0); }}, true, 0, df, dt},
      {"float", {[](KvStore& s) { s.setFloat("k", 2.5f); }}, true, di, 2.5f, dt},
      {"text that looks like a number", {[](KvStore& s) { s.setText("k", "42"); }}, true, di, df, "42"},
      {"empty text", {[](KvStore& s) { s.setText("k", ""); }}, true, di, df, ""},
      {"int replaced by float",
       {[](KvStore& s) { s.setInt("k", 1); }, [](KvStore& s) { s.setFloat("k", 0.25f); }},
       true, di, 0.25f, dt},
      {"text replaced by int",
       {[](KvStore& s) { s.setText("k", "old"); }, [](KvStore& s) { s.setInt("k", 5); }},
       true, 5, df, dt},
      {"removed", {[](KvStore& s) { s.setInt("k", 5); }, [](KvStore& s) { s.remove("k"); }},
       false, di, df, dt},
      {"set again after remove",
       {[](KvStore& s) { s.setInt("k", 5); }, [](KvStore& s) { s.remove("k"); },
        [](KvStore& s) { s.setFloat("k", 1.5f); }},
       true, di, 1.5f, dt},
      {"cleared", {[](KvStore& s) { s.setFloat("k", 3.0f); }, [](KvStore& s) { s.clear(); }},
       false, di, df, dt},
      {"set again after clear",
       {[](KvStore& s) { s.setInt("k", 1); }, [](KvStore& s) { s.clear(); },
        [](KvStore& s) { s.setText("k", "back"); }},
       true, di, df, "back"},
  };
  auto expectReads = [&](const KvStore& s, const Case& c) {
    EXPECT_EQ(s.has("k"), c.present);
    EXPECT_EQ(s.getInt("k", di), c.asInt);
    EXPECT_EQ(s.getFloat("k", df), c.asFloat);
    EXPECT_EQ(s.getText("k", dt), c.asText);
  };

  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KvStore memory;
    memory.setInt("other", 11);  // a neighbour that only clear() may touch
    for (const Step& step : c.steps) step(memory);
    expectReads(memory, c);
    EXPECT_FALSE(memory.hasPendingWrites());
    EXPECT_TRUE(memory.path().empty());

    for (bool flushEachStep : {true, false}) {
      SCOPED_TRACE(flushEachStep ? "flushed after each step" : "one batch");
      const std::string file = (dir_ / ("case" + std::to_string(round++) + ".db")).string();
      {
        KvStore store(file);
        store.setInt("other", 11);
        for (const Step& step : c.steps) {
          step(store);
          if (flushEachStep) store.flush();
        }
        expectReads(store, c);
      }
      KvStore reopened(file);
      expectReads(reopened, c);
      EXPECT_EQ(reopened.has("other"), memory.has("other"));
    }
  }
  EXPECT_TRUE(newLogLines().empty());
}

// The home screen writes the play time every frame; the file must follow within a second, yet
// take at most one commit a second. A second connection counts the commits (data_version moves
// with each one) and reads what the file holds meanwhile.
TEST_F(store, EveryFrameWritesCommitAtMostOnceASecondAndNeverLagMoreThanThat) {
  using namespace std::chrono;
  KvStore store(path_);
  store.setFloat("s", 0.0f);
  ASSERT_TRUE(store.flush());
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::int64_t version = queryNumber(reader, "PRAGMA data_version");
  int commits = 0;
  double worstLag = 0;
  const auto start = steady_clock::now();
  for (;;) {
    const double t = duration<double>(steady_clock::now() - start).count();
    if (t >= 2.5) break;
    store.setFloat("s", static_cast<float>(t));
    store.tick(t);
    if (const std::int64_t v = queryNumber(reader, "PRAGMA data_version"); v != version) {
      version = v;
      ++commits;
    }
    worstLag = std::max(worstLag, t - queryDouble(reader, "SELECT value FROM kv WHERE key = 's'"));
    std::this_thread::sleep_for(milliseconds(16));
  }
  sqlite3_close(reader);
  EXPECT_GE(commits, 1);
  EXPECT_LE(commits, 2);  // 2.5 s after a flush: commits about 1 s and 2 s in
  EXPECT_LT(worstLag, KvStore::kCommitSpacingSeconds + 0.5);  // a frame and scheduling to spare
}

// A change that is not followed by any frame (the game frozen in the background) still reaches
// the file within a second: the child sets values, goes idle, and is killed without warning.
TEST_F(store, ChangesLeftIdleSurviveASigkillASecondLater) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    auto* store = new KvStore(path_);  // never closed
    store->setInt("TotalCoin", 30);    // the first change commits at once
    store->setInt("Terrace", 1);       // these wait for the next commit, a second later
    store->setFloat("s", 12.5f);
    (void)!write(ready[1], "x", 1);
    for (;;) pause();
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  close(ready[0]);
  close(ready[1]);

  KvStore store(path_);
  EXPECT_EQ(store.getInt("TotalCoin"), 30);
  EXPECT_EQ(store.getInt("Terrace"), 1);
  EXPECT_EQ(store.getFloat("s"), 12.5f);
}

// A save we may read but not write is played from, never reset, and changes wait in memory
// until the file can be written again.
TEST_F(store, AFileThatCannotBeWrittenIsReadAndChangesWaitInMemory) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root, where chmod does not stop writing";
  const fs::path folder = fs::path(path_).parent_path();
  struct Case {
    const char* name;
    fs::path locked;
  };
  const Case cases[] = {{"read-only folder", folder}, {"read-only file", fs::path(path_)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    {
      KvStore first(path_);
      first.setInt("TotalCoin", 30);
      first.setFloat("BGMVolume", 0.5f);
    }
    const std::string before = readFile(path_);
    const auto mode = fs::status(c.locked).permissions();
    fs::permissions(c.locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    logMark_ = engine::log::count();
    {
      KvStore store(path_);
      EXPECT_TRUE(store.isReadOnly());
      EXPECT_EQ(store.getInt("TotalCoin"), 30);
      EXPECT_EQ(store.getFloat("BGMVolume", 1.0f), 0.5f);
      store.setInt("TotalCoin", 40);
      EXPECT_FALSE(store.flush());
      EXPECT_TRUE(store.hasPendingWrites());
      EXPECT_EQ(store.getInt("TotalCoin"), 40);
      EXPECT_EQ(readFile(path_), before);
      auto lines = newLogLines();
      ASSERT_EQ(lines.size(), 1u);  // said once, not again for the failed flush
      EXPECT_NE(lines[0].find(path_), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find("read-only"), std::string::npos) << lines[0];

      fs::permissions(c.locked, mode);
      EXPECT_TRUE(store.flush());
      EXPECT_FALSE(store.isReadOnly());
    }
    EXPECT_TRUE(asideFiles().empty());
    KvStore reopened(path_);
    EXPECT_EQ(reopened.getInt("TotalCoin"), 40);
    EXPECT_EQ(reopened.getFloat("BGMVolume"), 0.5f);
  }
}

// Another program holding the write lock delays our changes; it never costs them, not even when
// the game closes while the lock is still held for a moment.
TEST_F(store, ChangesWaitForAnotherProgramsWriteLock) {
  {
    KvStore first(path_);
    first.setInt("TotalCoin", 30);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread letGo;
  {
    KvStore store(path_);
    EXPECT_EQ(store.getInt("TotalCoin"), 30);
    store.setInt("TotalCoin", 40);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.hasPendingWrites());
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(KvStore(path_).getInt("TotalCoin"), 40);

    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("TotalCoin", 50);
    letGo = std::thread([other] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
  }  // closes while the lock is still held
  letGo.join();
  sqlite3_close(other);
  EXPECT_EQ(KvStore(path_).getInt("TotalCoin"), 50);
}

TEST_F(store, ValuesSurviveAProcessRestart) {
  const int status = runInChild([&] {
    KvStore store(path_);
    store.setInt("level", 12);
    store.setFloat("volume", 0.75f);
    store.setText("hero", "Pip");
  });  // the store is destroyed before the child exits
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  KvStore store(path_);
  EXPECT_EQ(store.getInt("level"), 12);
  EXPECT_EQ(store.getFloat("volume"), 0.75f);
  EXPECT_EQ(store.getText("hero"), "Pip");
}

// A file we cannot trust is renamed aside untouched, with one log line naming both paths, and
// the store starts empty in a new file at the same path.
TEST_F(store, FilesWeCannotTrustAreMovedAsideWithTheirBytes) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    bool movedAside;
  };
  const Case cases[] = {
      {"random bytes", [](const std::string& p) { writeFile(p, randomBytes(8192, 1)); }, true},
      {"another program's database, no marker",
       [](const std::string& p) {
         // Its kv table even looks like ours; only the marker tells them apart.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(db,
                                "CREATE TABLE scores(name TEXT, points INTEGER);"
                                "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                                "INSERT INTO kv VALUES('k', 1, 100);",
                                nullptr, nullptr, nullptr),
                   SQLITE_OK);
         sqlite3_close(db);
       },
       true},
      {"our save with a damaged page",
       [](const std::string& p) {
         {
           KvStore store(p);
           for (int i = 0; i < 300; ++i) {
             char key[16];
             std::snprintf(key, sizeof key, "k%d", i);
             store.setText(key, std::string(100, 'v'));
           }
         }
         std::string bytes = readFile(p);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         bytes.replace(4096, 8192, randomBytes(8192, 2));
         writeFile(p, bytes);
       },
       true},
      {"folder in the way",
       [](const std::string& p) {
         fs::create_directories(p);
         writeFile(fs::path(p) / "note.txt", "keep me");
       },
       true},
      {"empty file is a new store", [](const std::string& p) { writeFile(p, ""); }, false},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(fs::path(path_).parent_path());
    fs::create_directories(fs::path(path_).parent_path());
    c.make(path_);
    const std::string original = snapshot(path_);
    logMark_ = engine::log::count();
    {
      KvStore store(path_);
      EXPECT_FALSE(store.has("k"));
      EXPECT_FALSE(store.has("k0"));
      store.setInt("after", 1);
    }
    const auto lines = newLogLines();
    const auto aside = asideFiles();
    if (c.movedAside) {
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(snapshot(aside[0]), original);
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_NE(lines[0].find("store: "), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(path_), std::string::npos) << lines[0];
      EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
    } else {
      EXPECT_TRUE(aside.empty());
      EXPECT_TRUE(lines.empty());
    }
    // The new file is ours: it opens quietly and keeps what was written.
    logMark_ = engine::log::count();
    EXPECT_EQ(KvStore(path_).getInt("after"), 1);
    EXPECT_TRUE(newLogLines().empty());
  }
}

TEST_F(store, TwoBadFilesInOneSecondAreBothKept) {
  fs::create_directories(fs::path(path_).parent_path());
  for (const char* junk : {"junk one", "junk two"}) {
    writeFile(path_, junk);
    KvStore store(path_);
  }
  std::set<std::string> kept;
  for (const auto& p : asideFiles()) kept.insert(readFile(p));
  EXPECT_EQ(kept, (std::set<std::string>{"junk one", "junk two"}));
}

TEST_F(store, FailedFlushKeepsChangesAndRewritesAFileThatVanished) {
  const fs::path folder = fs::path(path_).parent_path();
  KvStore store(path_);
  store.setInt("gold", 5);
  store.flush();

  // The save folder disappears and a file takes its name, so no new save can be made.
  fs::remove_all(folder);
  writeFile(folder, "blocker");
  logMark_ = engine::log::count();
  store.setInt("gems", 2);
  store.flush();
  store.flush();
  const auto lines = newLogLines();
  ASSERT_EQ(lines.size(), 1u);  // one line for the run of failures
  EXPECT_NE(lines[0].find("store: "), std::string::npos);
  EXPECT_NE(lines[0].find(path_), std::string::npos);
  EXPECT_TRUE(store.hasPendingWrites());
  EXPECT_EQ(store.getInt("gold"), 5);
  EXPECT_EQ(store.getInt("gems"), 2);

  fs::remove(folder);
  store.flush();
  EXPECT_FALSE(store.hasPendingWrites());
  KvStore reopened(path_);
  EXPECT_EQ(reopened.getInt("gold"), 5);  // written before the file vanished
  EXPECT_EQ(reopened.getInt("gems"), 2);
}

TEST_F(store, NoPlaceForAFileMeansMemoryOnly) {
  writeFile(dir_ / "blocker", "not a folder");
  const std::string path = (dir_ / "blocker" / "castle.db").string();
  KvStore store(path);
  const auto lines = newLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(path), std::string::npos);

  store.setInt("gold", 3);
  store.flush();
  EXPECT_EQ(store.getInt("gold"), 3);
  EXPECT_FALSE(store.hasPendingWrites());
  EXPECT_EQ(newLogLines().size(), 1u);
  EXPECT_EQ(readFile(dir_ / "blocker"), "not a folder");
}

}  // namespace
