#pragma once
// The game's save data: typed values (int, float, text) under string keys, kept in one SQLite
// file. Every value lives in memory, so reads and writes are plain map look-ups; changes are
// collected and written together, by tick() once the oldest change is half a second old, by
// flush(), and when the store is destroyed. Main thread only.
//
// Opening never throws and never loses someone's file: a file that cannot be read, is damaged or
// is not one of our saves is renamed aside ("<path>.bad-<YYYYMMDD-HHMMSS>") and the store starts
// empty. If no file can be used at all the store keeps working from memory for the session.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KvStore {
 public:
  // Opens or creates the store file at `path` (parent folders are created).
  explicit KvStore(std::string path);
  // An in-memory store that is never written (tests, benchmarks).
  KvStore();
  ~KvStore();  // flushes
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

  // Writes every pending change in one transaction now. A failure is logged once (until a write
  // works again) and the changes stay pending.
  void flush();
  // Called once a frame with the real clock in seconds; flushes when the oldest pending change
  // is 0.5 s old, so every write is durable within 1 s. After a failed write it tries again
  // half a second later.
  void tick(double realSeconds);
  bool hasPendingWrites() const;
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

  // Opens the file at path_ (moving a bad one aside) and prepares the statements. On success
  // fills `loaded` with the file's values when asked to; on failure returns the reason.
  std::optional<std::string> attach(ValueMap* loaded);
  std::optional<std::string> createFresh();
  std::optional<std::string> prepareStatements();
  void detach();
  // Makes sure the open file is still the one at path_, reopening it if it was removed.
  std::optional<std::string> ensureFile();
  std::optional<std::string> writeBatch();
  bool writePending();
  void touch(std::string_view key);
  template <typename T>
  void set(std::string_view key, T&& value);

  std::string path_;
  ValueMap values_;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> dirty_;  // changed or removed keys
  bool tracking_ = false;    // changes are meant for a file
  bool clearAll_ = false;    // clear() was called since the last write
  bool rewriteAll_ = false;  // the file was replaced: write the whole cache
  bool failing_ = false;     // the last write failed and was logged
  std::optional<double> lastTick_;
  std::optional<double> pendingSince_;

  sqlite3* db_ = nullptr;
  std::uint64_t fileDevice_ = 0;
  std::uint64_t fileInode_ = 0;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
};

}  // namespace engine
