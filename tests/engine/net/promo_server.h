#pragma once
// PromoServer: the real tools/promo-server/serve.py, started for a test on a free port of
// 127.0.0.1 with its own certificate folder, and stopped (SIGTERM, then reaped) when the object
// goes. The constructor waits up to 20 s for the server's "ready" line. The server runs in a
// process group of its own, which is stopped whole (a python3 that is a launcher script starts
// the interpreter below it), and it is told to stop if the test process dies first.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine::testing {

class PromoServer {
 public:
  explicit PromoServer(const std::string& fault = "none") {
    char folder[] = "/tmp/promo-test-XXXXXX";
    if (!mkdtemp(folder)) {
      error_ = "no temporary folder";
      return;
    }
    certDir_ = folder;
    int out[2];
    if (pipe(out) != 0) {
      error_ = "no pipe";
      return;
    }
    const std::string script = std::string(CB_SOURCE_DIR) + "/tools/promo-server/serve.py";
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execlp("python3", "python3", script.c_str(), "--port", "0", "--cert-dir", certDir_.c_str(), "--fault",
             fault.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    readReady(out[0]);
    close(out[0]);
  }
  ~PromoServer() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!certDir_.empty()) std::filesystem::remove_all(certDir_, ec);
  }
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  bool ready() const { return !base_.empty(); }
  // Why it is not ready (empty when it is).
  const std::string& error() const { return error_; }
  // "https://127.0.0.1:PORT/" and the certificate to trust.
  const std::string& base() const { return base_; }
  const std::string& caFile() const { return caFile_; }

 private:
  void readReady(int fd) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        error_ = "the promotion server gave no ready line in 20 s";
        return;
      }
      char buffer[256];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) {
        error_ = "the promotion server ended before it was ready";
        return;
      }
      line.append(buffer, static_cast<std::size_t>(n));
    }
    line.resize(line.find('\n'));
    // ready https://127.0.0.1:PORT/ ca=FILE
    const auto ca = line.find(" ca=");
    if (line.rfind("ready https://127.0.0.1:", 0) != 0 || ca == std::string::npos) {
      error_ = "unexpected first line: " + line;
      return;
    }
    base_ = line.substr(6, ca - 6);
    caFile_ = line.substr(ca + 4);
  }

  pid_t pid_ = -1;
  std::string certDir_;
  std::string base_;
  std::string caFile_;
  std::string error_;
};

}  // namespace engine::testing
