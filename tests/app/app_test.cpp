// The castlebright executable, run as a child process: scripted headless runs against the demo,
// a script driven over a pipe, signals, and bad command lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Limit for one awaited line or one exit, so a child that hangs fails its test instead of stalling
// the suite.
constexpr int kTimeoutMs = 20000;

// Owns a fresh directory and deletes it with its contents. Declare it before the Child that uses
// it: destruction runs in reverse order, so the child is gone before its data directory is.
struct TempDir {
  TempDir() {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "cb-app-test-XXXXXX").string();
    path = ::mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // path is handed out.
    std::ofstream(path / name) << text;
    return (path / name).string();
  }
  fs::path path;
};

// The game as a child process with its three standard streams on pipes.
class Child {
 public:
  explicit Child(const std::vector<std::string>& args) {
    int in[2], out[2], err[2];
    // O_CLOEXEC keeps these ends out of other children. If a second child inherited in[1], closing
    // it here would not give the first one its end of input.
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC)) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      // dup2 does not copy the close-on-exec flag, so descriptors 0, 1 and 2 survive execv while
      // the originals go.
      for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
      std::vector<char*> argv;
      std::string path = CB_APP_PATH;
      argv.push_back(path.data());
      // argv points into these strings, so the copy must live until execv replaces the process.
      std::vector<std::string> copy = args;
      for (auto& a : copy) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(path.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  // After wait() has reaped the child its pid may belong to another process, so exited_ bars the
  // kill.
  ~Child() {
    closeInput();
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(out_);
    ::close(err_);
  }

  // ASSERT_EQ needs a function returning void; on failure it leaves only this function, and the
  // test goes on.
  void write(const std::string& text) { ASSERT_EQ(::write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  void closeInput() {
    if (in_ >= 0) ::close(in_);
    // The -1 makes a second call do nothing, which matters because the destructor closes the input
    // again.
    in_ = -1;
  }
  void signal(int sig) { ::kill(pid_, sig); }

  // The next line on standard output, or nullopt if none came in time (or the output ended).
  std::optional<std::string> readLine(int timeoutMs = kTimeoutMs) {
    // One deadline covers the whole line, however many partial reads it takes.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // The buffer is searched before waiting, since one read may bring several lines; those after
      // the first stay in outBuf_ for later calls.
      if (auto nl = outBuf_.find('\n'); nl != std::string::npos) {
        std::string line = outBuf_.substr(0, nl);
        outBuf_.erase(0, nl + 1);
        return line;
      }
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now()).count());
      if (left <= 0 || !pump(out_, outBuf_, left)) return std::nullopt;
    }
  }

  // Waits for the exit (reading both outputs meanwhile); the exit code, or -1 on a timeout or a
  // death by signal.
  int wait() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimeoutMs);
    bool outOpen = true, errOpen = true;
    // Runs until both pipes reach their end, which follows the child's exit. Reading both keeps
    // the child from blocking on a full pipe.
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() < deadline) {
      pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      // Slices of 100 ms let the loop look at the deadline again while the child is silent.
      if (::poll(fds, 2, 100) <= 0) continue;
      // revents also carries POLLHUP, so a closed stream gets here too and its empty read marks it
      // as ended.
      if (outOpen && fds[0].revents) outOpen = readSome(out_, outBuf_);
      if (errOpen && fds[1].revents) errOpen = readSome(err_, errBuf_);
    }
    int status = 0;
    // A stream still open means the deadline passed; without the kill the waitpid below could
    // block for good.
    if (outOpen || errOpen) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    if (outOpen || errOpen) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& out() const { return outBuf_; }
  const std::string& err() const { return errBuf_; }

 private:
  // False at the end of the stream and on a read error alike.
  static bool readSome(int fd, std::string& buf) {
    char chunk[4096];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buf.append(chunk, static_cast<std::size_t>(n));
    return true;
  }
  // Reads what `fd` has within the time; false when it ended or nothing came.
  bool pump(int fd, std::string& buf, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    // Keep stderr drained too, so a chatty child never blocks on it.
    pollfd e{err_, POLLIN, 0};
    // A timeout of 0 takes only what is already there. The result is dropped because the end of
    // stderr is no reason to stop reading `fd`.
    if (::poll(&e, 1, 0) > 0) readSome(err_, errBuf_);
    return readSome(fd, buf);
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  bool exited_ = false;
  std::string outBuf_, errBuf_;
};

struct Result {
  int code;
  std::string out, err;
};

// Runs the game to its exit with standard input closed from the start, so a script read from `-`
// is empty.
Result run(const std::vector<std::string>& args) {
  Child c(args);
  c.closeInput();
  int code = c.wait();
  return {code, c.out(), c.err()};
}

TEST(App, AHeadlessScriptDropsTheBoxAndTheCountSurvivesARestart) {
  TempDir dir;
  std::string script = dir.file("drop.txt",
                                "# drag the box onto the target and read the counter\n"
                                "drag Box Target 0.5\n"
                                "advance 0.5\n"
                                "store get DemoDrops int\n");
  std::string data = (dir.path / "data").string();
  // Each pass is a new process on the same data directory, so the second goes on from the stored
  // count and prints 2.
  for (int runNumber = 1; runNumber <= 2; ++runNumber) {
    Result r = run({"--headless", "--scene", "Demo", "--seed", "3", "--data-dir", data, "--script", script});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "store DemoDrops " + std::to_string(runNumber) + "\n");
  }
}

TEST(App, AScriptOnStandardInputIsAnsweredAsEachLineArrives) {
  TempDir dir;
  Child c({"--headless", "--scene", "Demo", "--data-dir", dir.path.string(), "--script", "-"});
  c.write("print scene\n");
  // The input is still open here, so the answer has to be flushed as it is made and not at exit.
  EXPECT_EQ(c.readLine(), "scene Demo");
  c.write("advance 0.5\nprint time\n");
  EXPECT_EQ(c.readLine(), "time game=0.5 real=0.5 scale=1");
  c.write("print object #DropZone\n");
  EXPECT_EQ(c.readLine(), "object Target active=1 x=3 y=-1 z=0 sprite=- alpha=1 tag=DropZone collider=3,-1");
  c.closeInput();
  EXPECT_EQ(c.wait(), 0);
}

// SIGTERM and SIGINT stop the run before its next frame, even inside a day-long advance: the
// store is written and the exit code is 128 + the signal.
TEST(App, ASignalStopsTheRunWithinAFrameWithTheStoreWritten) {
  // SIGTERM is 15 and SIGINT is 2, hence 143 and 130.
  for (const auto& [sig, code] : {std::pair{SIGTERM, 143}, std::pair{SIGINT, 130}}) {
    SCOPED_TRACE(sig);
    TempDir dir;
    {
      Child c({"--headless", "--scene", "Demo", "--data-dir", dir.path.string(), "--script", "-"});
      c.write("store set Flag int 5\nstore get Flag int\nadvance 86400\nstore set After int 1\n");
      // This answer proves that the child is up and Flag is set before the signal goes out.
      ASSERT_EQ(c.readLine(), "store Flag 5");
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into the advance
      const auto sent = std::chrono::steady_clock::now();
      c.signal(sig);
      EXPECT_EQ(c.wait(), code) << c.err();
      EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(5));
    }
    Result r = run({"--headless", "--data-dir", dir.path.string(), "--script",
                    dir.file("get.txt", "store get Flag int\nstore get After int\n")});
    // After stands behind the advance in the script, so its set is never reached and the missing
    // key reads as 0.
    EXPECT_EQ(r.out, "store Flag 5\nstore After 0\n");
  }
}

TEST(App, ABadScriptLineStopsTheRunWithExitCode2) {
  TempDir dir;
  Result r = run({"--headless", "--scene", "Demo", "--data-dir", dir.path.string(), "--script",
                  dir.file("bad.txt", "print scene\nwobble 3\nprint time\n")});
  EXPECT_EQ(r.code, 2);
  // The line before the bad one has printed its answer, and `print time` after it must not run.
  EXPECT_EQ(r.out, "scene Demo\n");
  EXPECT_NE(r.err.find("script:2: unknown command 'wobble'\n"), std::string::npos) << r.err;
}

TEST(App, BadCommandLinesExitWith2AndOneLine) {
  // An unknown option, a missing value, a seed that is no number, then options whose partner is
  // absent, and a time out of range.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--headless", "--scene"},
      {"--headless", "--seed", "many"},
      {"--script", "play.txt"},  // without --headless
      {"--headless", "--at", "2"},
      {"--headless", "--screenshot", "a.png", "--at", "1e30"},  // beyond a day
  };
  for (const auto& args : cases) {
    // The last argument labels the failing case in the test output.
    SCOPED_TRACE(args.back());
    Result r = run(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("castlebright: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// Compares the fixed 8-byte signature that opens a PNG. A missing or shorter file leaves the
// stream failed, which gives false.
bool isPng(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  return in && std::string(sig, 8) == "\x89PNG\r\n\x1a\n";
}

TEST(App, ScreenshotsComeFromTheCommandLineAndFromScripts) {
#ifndef CB_APP_HAS_RENDER
  // Reports the test as skipped, so a build without a renderer does not look as if it had passed
  // it.
  GTEST_SKIP() << "this build has no renderer";
#else
  TempDir dir;
  const fs::path shot = dir.path / "at-half.png", scripted = dir.path / "scripted.png";
  Result r = run({"--headless", "--data-dir", dir.path.string(), "--screenshot", shot.string(), "--at", "0.5"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(isPng(shot));
  r = run({"--headless", "--data-dir", dir.path.string(), "--script",
           dir.file("shot.txt", "advance 0.2\nscreenshot " + scripted.string() + "\n")});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(isPng(scripted));
#endif
}

TEST(App, AFirstSceneThatCannotLoadExits1) {
  TempDir dir;
  // run() closes the input at once, so the script adds no commands and the exit code comes from
  // the scene alone.
  Result r = run({"--headless", "--data-dir", dir.path.string(), "--scene", "Nowhere", "--script", "-"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("castlebright: the scene 'Nowhere' could not be loaded"), std::string::npos) << r.err;
}

}  // namespace
