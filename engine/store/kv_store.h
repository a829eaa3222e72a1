#pragma once
// The game's save data: typed values (int, float, text) under string keys, kept in one SQLite
// file. Every value lives in memory, so reads and writes are plain map look-ups made on the main
// thread; each change is also handed to the store's saving thread, which commits what has
// gathered at most once a second, on the wall clock, whether frames run or not: a change is in
// the file within a second of being made, even if the game is frozen in the background or killed
// (SIGKILL) a moment later. flush() commits at once, from any thread (lifecycle events: going to
// the background, minimising, low memory, terminating), and the store flushes when destroyed.
//
// Opening never throws and never loses someone's file: a file that cannot be read, is damaged or
// is not one of our saves is renamed aside ("<path>.bad-<YYYYMMDD-HHMMSS>") and the store starts
// empty. A file we may not write (a read-only folder or file) is opened read-only: every value is
// loaded, changes stay in memory, one log line says so, and they are saved should the file become
// writable. A file another program holds locked is retried, never given up on; at close the
// store waits a few seconds for it. If no file can be used at all the store keeps working from
// memory for the session.
//
// The browser build has no saving thread: tick() makes the same commits from the frame (at most
// once a second), and each commit asks the page to write its save folder to the browser's
// storage (engine/platform/web_page.h).
//
// Threads: get/set/has/remove/clear/tick on the main thread only; flush and hasPendingWrites
// from any thread. SQLite is used by one thread at a time, under the store's write lock.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KvStore {
 public:
  // Seconds between two commits of the saving thread; also the longest a change waits.
  static constexpr double kCommitSpacingSeconds = 1.0;
  // Seconds the destructor keeps trying a file another program holds locked.
  static constexpr double kCloseWaitSeconds = 3.0;

  // Opens or creates the store file at `path` (parent folders are created).
  explicit KvStore(std::string path);
  // An in-memory store that is never written (tests, benchmarks).
  KvStore();
  ~KvStore();  // stops the saving thread and writes what is pending
  KvStore(const KvStore&) = delete;
  KvStore& operator=(const KvStore&) = delete;

  // A key holds one type; reading it as another type gives the default.
  int getInt(std::string_view key, int defaultValue = 0) const;
  float getFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string getText(std::string_view key, std::string_view defaultValue = "") const;
  // Setting a key with a new type replaces the old value.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setText(std::string_view key, std::string_view value);
  bool has(std::string_view key) const;
  void remove(std::string_view key);
  void clear();  // every key

  // Commits every pending change in one transaction now; any thread. False when the changes
  // could not be written (they stay pending and the saving thread tries again a second later;
  // the first failure of a run is logged).
  bool flush();
  // Once a frame on the main thread: writes the saving thread's log lines (the log is the main
  // thread's). The frame's clock is not needed: saving keeps to the wall clock.
  void tick(double realSeconds);
  // Changes not yet in the file, including a batch being written right now.
  bool hasPendingWrites() const;
  // The file could only be opened for reading; changes are held in memory.
  bool isReadOnly() const;
  const std::string& path() const;  // empty for the in-memory store

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Value = std::variant<int, float, std::string>;
  using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
  // Changes on their way to the file: a key's new value, or none for a removed key.
  struct Batch {
    std::unordered_map<std::string, std::optional<Value>, KeyHash, std::equal_to<>> changes;
    bool clearAll = false;  // clear() came before the changes
    bool rewrite = false;   // the file was replaced: write everything we hold
    bool empty() const { return changes.empty() && !clearAll && !rewrite; }
  };
  enum class Failure { None, Busy, Other };

  // --- main thread
  void hand(std::string_view key, std::optional<Value> value);
  template <typename T>
  void set(std::string_view key, T&& value);
  void drainLog();

  // --- the writing side, under writeMutex_
  // Takes the pending batch and commits it; on failure puts it back under newer changes.
  Failure writeNow();
  // Opens the file at path_ (moving a bad one aside) and prepares the statements. On success
  // fills `loaded` with the file's values when asked to; on failure returns the reason.
  std::optional<std::string> attach(ValueMap* loaded);
  std::optional<std::string> createFresh();
  std::optional<std::string> prepareStatements();
  // Reads every row of an opened save into `out`; the reason on failure.
  static std::optional<std::string> loadRows(sqlite3* db, ValueMap& out);
  // Opens a file we may not write, for reading only, and loads it into `loaded`.
  std::optional<std::string> attachReadOnly(ValueMap& loaded);
  void detach();
  // Makes sure a writable file is open and is still the one at path_, reopening it if it was
  // removed (then the batch must rewrite the whole file).
  std::optional<std::string> ensureFile(Batch& batch);
  std::optional<std::string> writeBatch(const Batch& batch, Failure& kind);
  void later(bool isError, std::string line);  // a log line for the main thread

  // --- the saving thread
  void saverLoop();
  void startSaver();
  void stopSaver();

  std::string path_;
  ValueMap values_;        // main thread
  bool tracking_ = false;  // changes are meant for a file
  std::thread::id owner_;  // the thread that made the store: its flush() writes the log itself

  mutable std::mutex batchMutex_;  // guards the members up to the next blank line
  Batch pending_;
  bool inFlight_ = false;  // a batch taken from pending_ is being written
  bool stop_ = false;
  std::chrono::steady_clock::time_point nextWrite_{};  // the saving thread's next commit, at the earliest
  std::condition_variable wake_;
  std::vector<std::pair<bool, std::string>> logLines_;  // (is an error, text) for the main thread

  std::mutex writeMutex_;  // guards the members below and every SQLite call
  ValueMap fileValues_;    // what the file holds, as far as we know
  bool failing_ = false;   // the last write failed and was logged
  std::string lastFailure_;
  bool openBusy_ = false;  // the last open found the file locked by another program
  std::atomic<bool> readOnly_ = false;  // opened for reading only; writes wait for a writable file
  sqlite3* db_ = nullptr;
  std::uint64_t fileDevice_ = 0;
  std::uint64_t fileInode_ = 0;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;

  std::thread saver_;
};

}  // namespace engine
