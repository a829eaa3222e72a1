#include "engine/store/kv_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/platform/log.h"
#ifdef __EMSCRIPTEN__
#include "engine/platform/web_page.h"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

// Written into every save file we create, so a file we did not make is never taken for ours.
constexpr std::int32_t kApplicationId = 0x43425356;  // "CBSV"
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 250;
constexpr int kOpenBusyTimeoutMs = 2000;  // opening waits longer: without the file we have no values

// The `type` column: which alternative of the value a row holds.
enum RowType : int { kRowInt = 1, kRowFloat = 2, kRowText = 3 };

const char* const kCreateSchema =
    "BEGIN;"
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID;"
    "PRAGMA application_id = 1128420182;"  // kApplicationId
    "PRAGMA user_version = 1;"             // kSchemaVersion
    "COMMIT;";
static_assert(kApplicationId == 1128420182 && kSchemaVersion == 1, "keep kCreateSchema in step");

std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs a one-row query; returns the step result (SQLITE_ROW on success) and the first column.
int queryOne(sqlite3* db, const char* sql, std::string* text, std::int64_t* number) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      if (text) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        *text = p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))) : "";
      }
      if (number) *number = sqlite3_column_int64(stmt, 0);
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

enum class Verdict { Ours, Empty, Busy, Bad };
struct Finding {
  Verdict verdict;
  std::string why;  // for Busy and Bad: completes "<path> ..."
};

// Decides whether an opened file is one of our saves before anything in it is trusted.
Finding examine(sqlite3* db, bool emptyFile) {
  std::string check;
  int rc = queryOne(db, "PRAGMA quick_check", &check, nullptr);
  if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return {Verdict::Busy, "is in use by another program"};
  if (rc != SQLITE_ROW) return {Verdict::Bad, "cannot be read (" + errorText(db) + ")"};
  if (check != "ok") {
    // The report can run to many lines; the first few name the trouble.
    for (char& c : check)
      if (c == '\n') c = ' ';
    if (check.size() > 120) check = check.substr(0, 120) + "...";
    return {Verdict::Bad, "is damaged (" + check + ")"};
  }

  std::int64_t appId = 0, version = 0, objects = 0;
  if (queryOne(db, "PRAGMA application_id", nullptr, &appId) != SQLITE_ROW ||
      queryOne(db, "PRAGMA user_version", nullptr, &version) != SQLITE_ROW ||
      queryOne(db, "SELECT count(*) FROM sqlite_master", nullptr, &objects) != SQLITE_ROW)
    return {Verdict::Bad, "cannot be read (" + errorText(db) + ")"};
  if (appId == kApplicationId && version == kSchemaVersion) return {Verdict::Ours, {}};
  if (emptyFile && appId == 0 && version == 0 && objects == 0) return {Verdict::Empty, {}};
  return {Verdict::Bad, "is not one of our save files"};
}

std::string timeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

bool pathTaken(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// The same bits (so -0 differs from 0 and a NaN equals itself).
std::uint32_t floatBits(float v) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<std::uint32_t>(v);
#else  // a library without bit_cast (the browser build's)
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
#endif
}
bool sameFloat(float a, float b) { return floatBits(a) == floatBits(b); }

using Clock = std::chrono::steady_clock;
Clock::duration toDuration(double seconds) {
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Whether we may write the file and make its journal beside it. A folder that does not exist
// yet counts as writable: opening makes it, or says why it cannot.
bool mayWrite(const std::string& path) {
  const fs::path file(path);
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::exists(folder, ec)) return true;
  if (::access(folder.c_str(), W_OK) != 0) return false;
  return !fs::is_regular_file(file, ec) || ::access(file.c_str(), W_OK) == 0;
}

// A file name as an SQLite URI, with the characters URIs give meaning escaped.
std::string fileUri(const std::string& path, std::string_view query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  uri += query;
  return uri;
}

// Reads every row of an opened save into `out`; the reason on failure. Rows of a kind we do
// not know are skipped rather than guessed at.
}  // namespace

std::optional<std::string> KvStore::loadRows(sqlite3* db, ValueMap& out) {
  ValueMap values;
  sqlite3_stmt* rows = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &rows, nullptr);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    if ((rc = sqlite3_step(rows)) != SQLITE_ROW) break;
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
    if (!k) continue;
    std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
    const int storage = sqlite3_column_type(rows, 2);
    switch (sqlite3_column_int(rows, 1)) {
      case kRowInt: {
        const std::int64_t v = sqlite3_column_int64(rows, 2);
        if (storage == SQLITE_INTEGER && v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
          values.emplace(std::move(key), Value(std::in_place_type<int>, static_cast<int>(v)));
        break;
      }
      case kRowFloat:
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
          values.emplace(std::move(key),
                         Value(std::in_place_type<float>, static_cast<float>(sqlite3_column_double(rows, 2))));
        break;
      case kRowText:
        if (storage == SQLITE_TEXT) {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(rows, 2));
          values.emplace(std::move(key), Value(std::in_place_type<std::string>, t ? t : "",
                                               static_cast<std::size_t>(sqlite3_column_bytes(rows, 2))));
        }
        break;
      default:
        break;
    }
  }
  std::optional<std::string> failure;
  if (rc != SQLITE_DONE) failure = errorText(db);
  sqlite3_finalize(rows);
  if (!failure) out = std::move(values);
  return failure;
}

KvStore::KvStore() : owner_(std::this_thread::get_id()) {}

KvStore::KvStore(std::string path) : path_(std::move(path)), owner_(std::this_thread::get_id()) {
  if (path_.empty()) {
    log::error("store: no file given; keeping saves in memory only");
    return;
  }
  {
    std::lock_guard<std::mutex> writing(writeMutex_);
    std::optional<std::string> failure;
    if (!mayWrite(path_)) {
      failure = attachReadOnly(values_);
      if (!failure) {
        // Said once: the failed writes that follow stay quiet until saving works.
        readOnly_ = true;
        failing_ = true;
        later(true, "store: " + path_ + " cannot be written (read-only folder or file); loaded " +
                        std::to_string(values_.size()) +
                        " value(s), keeping changes in memory and saving them if it becomes writable");
      }
    } else {
      failure = attach(&values_);
    }
    if (failure) later(true, "store: cannot use " + path_ + ": " + *failure + "; keeping saves in memory only");
    else fileValues_ = values_;
    tracking_ = !failure;
  }
  drainLog();
#ifndef __EMSCRIPTEN__
  if (tracking_) saver_ = std::thread([this] { saverLoop(); });
#endif  // the browser build has no threads: tick() commits there
}

KvStore::~KvStore() {
  if (tracking_) {
#ifndef __EMSCRIPTEN__
    {
      std::lock_guard<std::mutex> lock(batchMutex_);
      stop_ = true;
    }
    wake_.notify_all();
    saver_.join();
#endif
    // Another program holding the file may let go in a moment: keep trying for a while.
    const auto deadline = Clock::now() + toDuration(kCloseWaitSeconds);
    while (writeNow() == Failure::Busy && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard<std::mutex> writing(writeMutex_);
    std::size_t unsaved = 0;
    {
      std::lock_guard<std::mutex> lock(batchMutex_);
      unsaved = pending_.empty() ? 0 : std::max<std::size_t>(1, pending_.changes.size());
    }
    // A read-only file said so when it was opened.
    if (unsaved && !readOnly_)
      later(true, "store: closing with " + std::to_string(unsaved) + " change(s) never saved to " + path_ + " (" +
                      lastFailure_ + ")");
  }
  drainLog();
  std::lock_guard<std::mutex> writing(writeMutex_);
  detach();
}

// --- reads and writes (memory; changes are handed on to the saving thread) -----------------

int KvStore::getInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float KvStore::getFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string KvStore::getText(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

bool KvStore::has(std::string_view key) const { return values_.find(key) != values_.end(); }

template <typename T>
void KvStore::set(std::string_view key, T&& value) {
  using Stored = std::conditional_t<std::is_same_v<std::decay_t<T>, std::string_view>, std::string,
                                    std::decay_t<T>>;
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                         std::forward_as_tuple(std::in_place_type<Stored>, value)).first;
  } else if (auto* current = std::get_if<Stored>(&it->second)) {
    bool same;
    if constexpr (std::is_same_v<Stored, float>)
      same = sameFloat(*current, value);
    else
      same = *current == value;
    if (same) return;  // nothing changed, nothing to write
    *current = value;
  } else {
    it->second.template emplace<Stored>(value);
  }
  hand(key, it->second);
}

void KvStore::setInt(std::string_view key, int value) { set(key, value); }
void KvStore::setFloat(std::string_view key, float value) { set(key, value); }
void KvStore::setText(std::string_view key, std::string_view value) { set(key, value); }

void KvStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  hand(key, std::nullopt);
}

void KvStore::clear() {
  values_.clear();
  if (!tracking_) return;
  {
    std::lock_guard<std::mutex> lock(batchMutex_);
    pending_.changes.clear();
    pending_.clearAll = true;
  }
  wake_.notify_one();
}

void KvStore::hand(std::string_view key, std::optional<Value> value) {
  if (!tracking_) return;
  bool wasEmpty;
  {
    std::lock_guard<std::mutex> lock(batchMutex_);
    wasEmpty = pending_.empty();
    auto it = pending_.changes.find(key);
    if (it == pending_.changes.end()) pending_.changes.emplace(std::string(key), std::move(value));
    else it->second = std::move(value);
  }
  if (wasEmpty) wake_.notify_one();  // a frame's every-frame write wakes nobody
}

bool KvStore::hasPendingWrites() const {
  std::lock_guard<std::mutex> lock(batchMutex_);
  return !pending_.empty() || inFlight_;
}

bool KvStore::isReadOnly() const { return readOnly_; }

const std::string& KvStore::path() const { return path_; }

void KvStore::tick(double) {
#ifdef __EMSCRIPTEN__
  // The browser build's saving: what the saving thread does natively, from the frame.
  if (tracking_) {
    bool due;
    {
      std::lock_guard<std::mutex> lock(batchMutex_);
      due = !pending_.empty() && Clock::now() >= nextWrite_;
    }
    if (due) writeNow();
  }
#endif
  drainLog();
}

void KvStore::later(bool isError, std::string line) {
  std::lock_guard<std::mutex> lock(batchMutex_);
  logLines_.emplace_back(isError, std::move(line));
}

void KvStore::drainLog() {
  std::vector<std::pair<bool, std::string>> lines;
  {
    std::lock_guard<std::mutex> lock(batchMutex_);
    lines.swap(logLines_);
  }
  for (const auto& [isError, text] : lines) isError ? log::error(text) : log::info(text);
}

// --- writing to the file -------------------------------------------------------------------

bool KvStore::flush() {
  if (!tracking_) return true;
  const bool saved = writeNow() == Failure::None;
  if (std::this_thread::get_id() == owner_) drainLog();
  return saved;
}

void KvStore::saverLoop() {
  std::unique_lock<std::mutex> lock(batchMutex_);
  while (!stop_) {
    if (pending_.empty()) {
      wake_.wait(lock);
    } else if (Clock::now() < nextWrite_) {
      wake_.wait_until(lock, nextWrite_);
    } else {
      lock.unlock();
      writeNow();
      lock.lock();
    }
  }
}

KvStore::Failure KvStore::writeNow() {
  std::lock_guard<std::mutex> writing(writeMutex_);
  Batch batch;
  {
    std::lock_guard<std::mutex> lock(batchMutex_);
    if (pending_.empty()) return Failure::None;
    batch = std::move(pending_);
    pending_ = Batch{};
    inFlight_ = true;
  }
  Failure kind = Failure::Other;
  openBusy_ = false;
  std::optional<std::string> failure = ensureFile(batch);
  if (failure && openBusy_) kind = Failure::Busy;
  if (!failure) failure = writeBatch(batch, kind);
  const auto next = Clock::now() + toDuration(kCommitSpacingSeconds);

  if (failure) {
    lastFailure_ = *failure;
    std::size_t changes = batch.changes.size();
    {
      std::lock_guard<std::mutex> lock(batchMutex_);
      // Back in the queue, under whatever was changed meanwhile; a later clear() wipes it all.
      if (!pending_.clearAll) {
        for (auto& [key, value] : batch.changes) pending_.changes.try_emplace(key, std::move(value));
        pending_.clearAll = batch.clearAll;
      }
      pending_.rewrite = pending_.rewrite || batch.rewrite;
      changes = pending_.changes.size();
      inFlight_ = false;
      nextWrite_ = next;
    }
    // One line per run of failures: a full disk would otherwise log every second.
    if (!failing_) {
      failing_ = true;
      later(true, "store: could not save " + std::to_string(changes) + " change(s) to " + path_ + " (" + *failure +
                      "); keeping them to try again");
    }
    return kind;
  }

  if (batch.clearAll) fileValues_.clear();
  for (auto& [key, value] : batch.changes) {
    if (value) fileValues_.insert_or_assign(key, std::move(*value));
    else if (auto it = fileValues_.find(key); it != fileValues_.end()) fileValues_.erase(it);
  }
  if (failing_) {
    failing_ = false;
    later(false, "store: saving to " + path_ + " works again");
  }
  {
    std::lock_guard<std::mutex> lock(batchMutex_);
    inFlight_ = false;
    nextWrite_ = next;
  }
#ifdef __EMSCRIPTEN__
  web::persistSaves();  // the file is in the page's memory until the browser's storage has it
#endif
  return Failure::None;
}

std::optional<std::string> KvStore::ensureFile(Batch& batch) {
  if (readOnly_) {
    if (!mayWrite(path_)) return "it cannot be written";
    // Writable at last. Rewrite it whole: what we loaded is all it held, and a file moved aside
    // on the way would otherwise lose it.
    if (auto failure = attach(nullptr)) return failure;
    readOnly_ = false;
    batch.rewrite = true;
    return std::nullopt;
  }
  bool lost = false;
  if (db_) {
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0 && static_cast<std::uint64_t>(info.st_dev) == fileDevice_ &&
        static_cast<std::uint64_t>(info.st_ino) == fileInode_)
      return std::nullopt;
    // Someone removed or replaced the file under us. The open handle would write into a file
    // nobody can see, so start a new one and write everything we hold.
    detach();
    lost = true;
  }
  if (auto failure = attach(nullptr)) {
    if (lost) batch.rewrite = true;
    return failure;
  }
  if (lost) {
    batch.rewrite = true;
    // After a failed try the "works again" line says it; otherwise say why a new file appeared.
    if (!failing_) later(false, "store: " + path_ + " was removed or replaced while open; saving everything to a new file");
  }
  return std::nullopt;
}

std::optional<std::string> KvStore::writeBatch(const Batch& batch, Failure& kind) {
  std::string error;
  auto run = [&](sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
      error = errorText(db_);
      const int primary = rc & 0xff;
      kind = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? Failure::Busy : Failure::Other;
    }
    sqlite3_reset(stmt);
    return error.empty();
  };
  auto bindKey = [&](sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  };
  auto put = [&](const std::string& key, const Value& value) {
    bindKey(upsert_, key);
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(upsert_, 2, kRowInt);
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_int(upsert_, 2, kRowFloat);
      sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
      const std::string& text = std::get<std::string>(value);
      sqlite3_bind_int(upsert_, 2, kRowText);
      sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return run(upsert_);
  };

  bool ok = run(begin_);
  if (ok && (batch.clearAll || batch.rewrite)) ok = run(eraseAll_);
  if (ok && batch.rewrite) {
    // Everything the file held before, with the batch on top.
    for (const auto& [key, value] : fileValues_) {
      if (!ok) break;
      if (batch.clearAll || batch.changes.find(key) != batch.changes.end()) continue;
      ok = put(key, value);
    }
  }
  for (const auto& [key, value] : batch.changes) {
    if (!ok) break;
    if (value) ok = put(key, *value);
    else if (!batch.clearAll && !batch.rewrite) {
      bindKey(erase_, key);
      ok = run(erase_);
    }
  }
  if (ok) ok = run(commit_);
  if (ok) {
    kind = Failure::None;
    return std::nullopt;
  }
  if (!sqlite3_get_autocommit(db_)) {
    sqlite3_step(rollback_);
    sqlite3_reset(rollback_);
  }
  return error;
}

// --- opening -------------------------------------------------------------------------------

std::optional<std::string> KvStore::attach(ValueMap* loaded) {
  std::error_code ec;
  const fs::path file(path_);
  if (file.has_parent_path()) {
    fs::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create the folder " + file.parent_path().string() + " (" + ec.message() + ")";
  }

  const fs::file_status status = fs::status(file, ec);
  if (status.type() != fs::file_type::not_found) {
    Finding finding{Verdict::Bad, "is in the way but is not a file"};
    if (fs::is_regular_file(status)) {
      const bool emptyFile = fs::file_size(file, ec) == 0 && !ec;
      if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        finding = {Verdict::Bad, "cannot be opened (" + errorText(db_) + ")"};
      } else {
        sqlite3_busy_timeout(db_, loaded ? kOpenBusyTimeoutMs : kBusyTimeoutMs);
        finding = examine(db_, emptyFile);
      }
      if (finding.verdict == Verdict::Ours) {
        exec(db_, "PRAGMA journal_mode = WAL");
        exec(db_, "PRAGMA synchronous = NORMAL");
        if (auto failure = prepareStatements()) finding = {Verdict::Bad, "cannot be read (" + *failure + ")"};
      }
      if (finding.verdict == Verdict::Ours && loaded) {
        if (auto failure = loadRows(db_, *loaded)) finding = {Verdict::Bad, "cannot be read (" + *failure + ")"};
      }
      if (finding.verdict == Verdict::Ours) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
      if (finding.verdict != Verdict::Ours) detach();
    }

    if (finding.verdict == Verdict::Busy) {
      openBusy_ = true;
      return "it " + finding.why;
    }
    if (finding.verdict == Verdict::Bad) {
      // Never write over a file we cannot read: it may be someone's only copy.
      const std::string base = path_ + ".bad-" + timeStamp();
      std::string aside = base;
      for (int n = 2; pathTaken(aside); ++n) aside = base + "-" + std::to_string(n);
      fs::rename(file, aside, ec);
      if (ec) return "it " + finding.why + " and cannot be moved aside (" + ec.message() + ")";
      for (const char* companion : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (pathTaken(path_ + companion)) fs::rename(path_ + companion, aside + companion, ignored);
      }
      later(false, "store: " + path_ + " " + finding.why + "; moved it to " + aside + " and started empty");
    }
    if (finding.verdict == Verdict::Empty) detach();  // set up below like a new file
    if (finding.verdict != Verdict::Ours)
      if (auto failure = createFresh()) return failure;
  } else if (auto failure = createFresh()) {
    return failure;
  }

  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0) {
    fileDevice_ = static_cast<std::uint64_t>(info.st_dev);
    fileInode_ = static_cast<std::uint64_t>(info.st_ino);
  }
  return std::nullopt;
}

std::optional<std::string> KvStore::attachReadOnly(ValueMap& loaded) {
  std::error_code ec;
  const fs::file_status status = fs::status(path_, ec);
  if (status.type() == fs::file_type::not_found) return std::nullopt;  // nothing to read yet
  if (!fs::is_regular_file(status)) return "it is in the way but is not a file";
  const bool emptyFile = fs::file_size(path_, ec) == 0 && !ec;
  // A read-only open still wants the journal's index beside the file, which a read-only folder
  // cannot give: then the file is read as it stands (immutable).
  Finding finding{Verdict::Bad, "cannot be opened"};
  // Without a journal beside it the file is read as it stands, so that nothing is made beside it
  // that a later writer could not use (SQLite would make its journal files read-only too).
  const bool journal = pathTaken(path_ + "-wal");
  for (const char* query : {journal ? "?mode=ro" : "?mode=ro&immutable=1", journal ? "?mode=ro&immutable=1" : "?mode=ro"}) {
    if (sqlite3_open_v2(fileUri(path_, query).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
      finding = {Verdict::Bad, "cannot be opened (" + errorText(db_) + ")"};
    } else {
      sqlite3_busy_timeout(db_, kOpenBusyTimeoutMs);
      finding = examine(db_, emptyFile);
      if (finding.verdict == Verdict::Ours)
        if (auto failure = loadRows(db_, loaded)) finding = {Verdict::Bad, "cannot be read (" + *failure + ")"};
    }
    detach();
    if (finding.verdict == Verdict::Ours || finding.verdict == Verdict::Empty) return std::nullopt;
  }
  return "it " + finding.why + " and cannot be written";
}

std::optional<std::string> KvStore::createFresh() {
  std::string failure;
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    failure = "cannot create it (" + errorText(db_) + ")";
  } else {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // WAL with synchronous=NORMAL: a commit costs no fsync, and a crash of the game never
    // loses a committed write.
    exec(db_, "PRAGMA journal_mode = WAL");
    exec(db_, "PRAGMA synchronous = NORMAL");
    if (!exec(db_, kCreateSchema)) {
      failure = "cannot create it (" + errorText(db_) + ")";
      exec(db_, "ROLLBACK");
    } else if (auto prepared = prepareStatements()) {
      failure = "cannot create it (" + *prepared + ")";
    }
  }
  if (failure.empty()) return std::nullopt;
  detach();
  return failure;
}

std::optional<std::string> KvStore::prepareStatements() {
  struct Wanted {
    sqlite3_stmt** stmt;
    const char* sql;
  };
  const Wanted wanted[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_, "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3)"
                 " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&erase_, "DELETE FROM kv WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM kv"},
  };
  for (const Wanted& w : wanted)
    if (sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.stmt, nullptr) != SQLITE_OK)
      return errorText(db_);
  return std::nullopt;
}

void KvStore::detach() {
  for (sqlite3_stmt** stmt : {&begin_, &commit_, &rollback_, &upsert_, &erase_, &eraseAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  // The last connection to close checkpoints the WAL into the main file and removes it.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  fileDevice_ = fileInode_ = 0;
}

}  // namespace engine
