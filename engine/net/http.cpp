/*
 * Fetches texts and pictures over https in the background and hands the results to game code on
 * the main thread. Net::start resolves the address, lists the download in the worker's active map
 * and queues a Job for the transfer thread. That thread posts finished texts and failures, and
 * passes pictures on to a second thread for decoding. Net::onInput collects posted jobs, matches
 * them to active downloads, fills those in and runs their callbacks. A Job has one user at a time
 * apart from its cancelled flag, so its other fields need no lock.
 */
#include "engine/net/http.h"

#include <SDL.h>
#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <cstring>
#else
#include "engine/net/curl_api.h"
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/net/picture.h"
#include "engine/platform/log.h"
#include "engine/render/pixel_image.h"
#include "engine/render/sprite_image.h"

namespace engine::net {

ENGINE_SYSTEM(Net, 20)

namespace {

[[maybe_unused]] constexpr const char* kUserAgent = "Castlebright/0.1";  // the browser sends its own
using Clock = std::chrono::steady_clock;

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// "scheme:" at the start (letters, digits, + - . after a first letter), before any '/'.
bool hasScheme(std::string_view url) {
  // The first colon must end a valid scheme name: "data:x" has a scheme, while "cards/a:b" has
  // none because '/' is not allowed before the colon. "host:8080/x" has none only if its name
  // breaks these rules; otherwise it counts as one.
  const auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!(letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))) return false;
  }
  return true;
}

bool hasSpaceOrControl(std::string_view url) {
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
  // pass for control characters.
  return std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

// Returns the full address, or an empty string with the reason in error. The order of checks
// matters: other schemes and "//" forms are refused before leading slashes are stripped, since
// stripping would turn "//other/a" into a path on the content host.
std::string resolveWith(const NetSettings& settings, std::string_view url, std::string& error) {
  if (url.empty()) {
    error = "an empty address";
    return {};
  }
  if (hasSpaceOrControl(url)) {
    error = "the address holds spaces or control characters";
    return {};
  }
  // The comparison is case sensitive, so only the lower-case form passes here.
  if (startsWith(url, "https://")) return std::string(url);
  if (hasScheme(url) || startsWith(url, "//")) {
    error = "only https addresses are fetched";
    return {};
  }
  if (settings.contentHost.empty()) {
    error = "no content host is set (\"contentHost\" in settings.json, or --content-host)";
    return {};
  }
  while (!url.empty() && url.front() == '/') url.remove_prefix(1);
  // contentHost ends in '/' once it has gone through configure, so "cards/a.png" and
  // "/cards/a.png" give the same address.
  return settings.contentHost + std::string(url);
}

}  // namespace

// ---- One transfer, shared by the main thread and the workers --------------------------------
// The main thread writes the request before it is queued and reads the result after the job is
// posted back; the workers touch it in between. Only `cancelled` is shared at the same time.
struct Job {
  Download::Kind kind = Download::Kind::Text;
  std::string url;  // resolved
  RequestOptions options;
  std::string caFile;
  std::size_t cap = 0;
  std::atomic<bool> cancelled{false};

  // Worker side.
  Clock::time_point deadline;
  // Tells a body refused for its size from other write errors, as libcurl reports both as
  // CURLE_WRITE_ERROR.
  bool overCap = false;
#ifndef __EMSCRIPTEN__
  // Used by the transfer thread alone, and null again before the job is posted or handed to the
  // picture thread.
  CURL* easy = nullptr;
  int redirects = 0;
  // The address of the current hop; url keeps the one first asked for.
  std::string currentUrl;
  // libcurl writes here during the transfer, so the buffer lives in the job, which outlasts the
  // easy handle.
  char errorBuffer[CURL_ERROR_SIZE] = {};
#endif

  // The result.
  bool ok = false;
  std::string error;
  int status = 0;
  std::string body;
  PixelImage pixels;
};

// The part of a download that links it to its job and worker. Its static functions are the ones
// that write the result fields of Download, and they do so on the main thread.
struct Download::Private {
  std::shared_ptr<Job> job;
  DownloadCallback onDone;
  Net::Worker* worker = nullptr;  // null once delivered, cancelled or orphaned

  static void setResolved(Download& d, std::string url) { d.resolved_ = std::move(url); }
  // Fails the download with its one log line.
  static void fail(Download& d, std::string reason) {
    log::error("net: " + (d.resolved_.empty() ? d.url_ : d.resolved_) + ": " + reason);
    d.state_ = State::Failed;
    d.error_ = std::move(reason);
  }
  // Takes the finished job's result (main thread).
  static void deliver(Download& d, Job& job) {
    d.private_->worker = nullptr;
    // Copied before the check for failure, so a failed download still tells its HTTP status, such
    // as 404; it is 0 when no answer came.
    d.status_ = job.status;
    if (!job.ok) {
      fail(d, job.error);
      return;
    }
    if (d.kind_ == Kind::Text) {
      d.body_ = std::move(job.body);
    } else {
      // The decoded pixels move into the sprite as they are: no copy on the main thread.
      auto image = std::make_shared<render_detail::SpriteImage>();
      image->width = job.pixels.width;
      image->height = job.pixels.height;
      image->rgba = std::move(job.pixels.rgba);
      auto sprite = std::make_shared<Sprite>();
      sprite->name = d.resolved_;
      // 100 pixels make one unit: a 250x100 picture gets the size 2.5 by 1.
      sprite->size = {image->width / 100.0f, image->height / 100.0f};
      sprite->image = std::move(image);
      d.sprite_ = std::move(sprite);
    }
    d.state_ = State::Succeeded;
  }
};

Download::Download(Kind kind, std::string url) : kind_(kind), url_(std::move(url)), private_(std::make_unique<Private>()) {}
// Defined here because destroying the unique_ptr needs the complete Private.
Download::~Download() = default;

// ---- The workers ------------------------------------------------------------------------------
#ifdef __EMSCRIPTEN__
#include "engine/net/http_fetch.h"  // the browser build's: the browser's fetch, no threads
#else
// Two threads per net system, started with its first request: the transfer thread drives libcurl's
// multi interface, and the picture thread checks and decodes the pictures it hands over, so a
// large picture never holds up other transfers. Finished jobs wait in `finished` for the main
// thread's next poll.
struct Net::Worker {
  // Main thread only.
  std::unordered_map<Job*, DownloadRef> active;
  std::vector<DownloadRef> failedEarly;  // failed before starting; their callbacks run next poll

  // Shared, each under its mutex.
  std::mutex inboxMutex;
  std::vector<std::shared_ptr<Job>> inbox;
  std::mutex pictureMutex;
  std::condition_variable pictureReady;
  std::deque<std::shared_ptr<Job>> pictures;
  std::mutex finishedMutex;
  std::vector<std::shared_ptr<Job>> finished;
  // Atomic because the transfer thread reads it without holding a mutex.
  std::atomic<bool> stopping{false};

  const detail::CurlApi* curl = nullptr;  // loaded with the first download
  std::string unavailable;                // why it could not be
  CURLM* multi = nullptr;
  std::thread transferThread;
  std::thread pictureThread;

  ~Worker() { stop(); }
  bool started() const { return multi != nullptr; }

  void submit(std::shared_ptr<Job> job) {
    if (!multi) startThreads();
    if (!multi) {  // the download library is missing: every download fails with the reason
      job->error = unavailable;
      post(std::move(job));
      return;
    }
    {
      std::lock_guard lock(inboxMutex);
      inbox.push_back(std::move(job));
    }
    // Ends the transfer thread's wait in multi_poll. A wakeup sent before that wait begins is
    // remembered by libcurl, so the new job is not left waiting.
    curl->multi_wakeup(multi);
  }

  void wake() {
    if (multi) curl->multi_wakeup(multi);
  }

  void startThreads() {
    static std::once_flag once;
    // Run before the picture thread exists, and once per process even with several net systems, so
    // the decoders are not set up by two threads at once.
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
    curl = detail::curlApi(unavailable);
    if (!curl) return;
    // Must come before the threads start, since runTransfers uses multi from its first pass.
    multi = curl->multi_init();
    transferThread = std::thread([this] { runTransfers(); });
    pictureThread = std::thread([this] { runPictures(); });
  }

  // Both threads are woken and leave at once; the picture thread finishes the picture in hand
  // first (at most one decode, bounded by the side limit).
  void stop() {
    // ~Net and then ~Worker both call stop; the second call ends here.
    if (!multi) return;
    stopping = true;
    curl->multi_wakeup(multi);
    {
      // The picture thread tests stopping under this mutex. Taking it means that thread either has
      // yet to test, or is already waiting and hears the notification; without it the wakeup could
      // fall between the two and the join would hang.
      std::lock_guard lock(pictureMutex);
      pictureReady.notify_all();
    }
    if (transferThread.joinable()) transferThread.join();
    if (pictureThread.joinable()) pictureThread.join();
    // Only after the joins: the transfer thread uses multi until it leaves, and removes its easy
    // handles from it on the way out.
    curl->multi_cleanup(multi);
    multi = nullptr;
  }

  void post(std::shared_ptr<Job> job) {
    // After this the job belongs to the main thread, so callers finish their changes to it first.
    std::lock_guard lock(finishedMutex);
    finished.push_back(std::move(job));
  }

  // ---- Transfer thread --------------------------------------------------------------------
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    Job& job = *static_cast<Job*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never grows past the cap: with a cap of 100 and 90
    // bytes held, 10 more are accepted and 20 are refused.
    if (job.cancelled || job.body.size() + n > job.cap) {
      job.overCap = !job.cancelled;
      return 0;  // aborts the transfer
    }
    job.body.append(data, n);
    return n;
  }

  // (Re)starts the job's transfer at its current address; false when the time is already up.
  bool begin(Job& job) {
    // The deadline covers the whole job, redirects included. With 10000 ms in total and a redirect
    // after 3000 ms, the next hop gets the 7000 ms left.
    const long remaining = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(job.deadline - Clock::now()).count());
    // Zero must not reach libcurl, which takes a timeout of 0 as no limit.
    if (remaining <= 0) {
      job.error = "timed out after " + std::to_string(job.options.totalTimeoutMs) + " ms";
      return false;
    }
    CURL* e = job.easy;
    // What the previous hop left is dropped, or a redirect's own body would end up in front of the
    // real one.
    job.body.clear();
    job.overCap = false;
    job.errorBuffer[0] = 0;
    curl->easy_setopt(e, CURLOPT_URL, job.currentUrl.c_str());
    curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, remaining);
    // Kept at 1 or more because 0 would select libcurl's default, and never longer than the time
    // left: a 5000 ms connect limit with 2000 ms remaining becomes 2000.
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(remaining, std::max(1L, job.options.connectTimeoutMs)));
    curl->multi_add_handle(multi, e);
    return true;
  }

  void open(const std::shared_ptr<Job>& job, std::vector<std::shared_ptr<Job>>& running) {
    CURL* e = curl->easy_init();
    if (!e) {
      job->error = "the transfer could not be set up";
      post(job);
      return;
    }
    job->easy = e;
    job->currentUrl = job->url;
    // The clock starts when the transfer thread takes the job up, not when start was called.
    job->deadline = Clock::now() + std::chrono::milliseconds(std::max(1L, job->options.totalTimeoutMs));
    // A bare pointer that runTransfers reads back when the transfer ends; the shared_ptr in
    // running keeps the job alive until then.
    curl->easy_setopt(e, CURLOPT_PRIVATE, job.get());
    // Holds for the content host too, whose scheme resolveWith does not look at.
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "https");
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // followed by hand, so each hop is checked
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_HTTPGET, 1L);
    curl->easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate also match the host name.
    curl->easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job->caFile.empty()) curl->easy_setopt(e, CURLOPT_CAINFO, job->caFile.c_str());
    // Refuses a body whose announced length is over the cap before it is read; onBody catches
    // those that come without a length.
    curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job->cap));
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::onBody);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, job.get());
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, job->errorBuffer);
    if (!begin(*job)) {
      close(*job);
      post(job);
      return;
    }
    running.push_back(job);
  }

  void close(Job& job) {
    if (!job.easy) return;
    // libcurl wants an easy handle out of the multi handle before it is cleaned up.
    curl->multi_remove_handle(multi, job.easy);
    curl->easy_cleanup(job.easy);
    job.easy = nullptr;
  }

  std::string curlReason(const Job& job, CURLcode code) const {
    // The error buffer has the more precise text, but may be empty; begin resets it so that an
    // earlier hop's message is not reported.
    std::string detail = job.errorBuffer[0] ? job.errorBuffer : curl->easy_strerror(code);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' ')) detail.pop_back();
    switch (code) {
      case CURLE_OPERATION_TIMEDOUT: return "timed out (" + detail + ")";
      case CURLE_FILESIZE_EXCEEDED: return "larger than the " + std::to_string(job.cap) + " bytes allowed";
      case CURLE_WRITE_ERROR:
        if (job.overCap) return "larger than the " + std::to_string(job.cap) + " bytes allowed";
        return detail;
      case CURLE_PEER_FAILED_VERIFICATION: return "certificate not trusted (" + detail + ")";
      case CURLE_PARTIAL_FILE: return "the answer was cut short (" + detail + ")";
      default: return detail;
    }
  }

  // A transfer ended. Returns true when the job is finished (posted or handed to the pictures).
  bool settle(Job& job, CURLcode code, const std::shared_ptr<Job>& owner) {
    long status = 0;
    curl->easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &status);
    job.status = static_cast<int>(status);
    // Needed on both paths: begin adds the same handle again for a redirect, and otherwise it is
    // cleaned up below.
    curl->multi_remove_handle(multi, job.easy);
    if (code == CURLE_OK && status >= 300 && status < 400) {
      char* location = nullptr;
      // libcurl gives this address in absolute form, so a relative Location header works as well.
      // The string belongs to the easy handle and is copied into currentUrl before that handle is
      // used again.
      curl->easy_getinfo(job.easy, CURLINFO_REDIRECT_URL, &location);
      if (!location) {
        job.error = "HTTP " + std::to_string(status) + " without a new address";
      } else if (!startsWith(location, "https://")) {
        job.error = std::string("a redirect to a non-https address was refused (") + location + ")";
      } else if (job.redirects >= job.options.maxRedirects) {
        job.error = "more than " + std::to_string(job.options.maxRedirects) + " redirects";
      } else {
        // With maxRedirects at 2, the first two redirects bring the count to 2 and the third is
        // refused.
        ++job.redirects;
        job.currentUrl = location;
        // When the time is up, begin has set the error and the job goes on below as a failed one.
        if (begin(job)) return false;  // on its way again
      }
    } else if (code != CURLE_OK) {
      job.error = curlReason(job, code);
    } else if (status < 200 || status >= 300) {
      job.error = "HTTP " + std::to_string(status);
    } else {
      job.ok = true;
    }
    curl->easy_cleanup(job.easy);
    job.easy = nullptr;
    // ok stays true while the picture waits for decoding; runPictures takes it back if the bytes
    // are no usable picture.
    if (job.ok && job.kind == Download::Kind::Image) {
      std::lock_guard lock(pictureMutex);
      pictures.push_back(owner);
      pictureReady.notify_one();
    } else {
      if (!job.ok) job.body.clear();
      post(owner);
    }
    return true;
  }

  void runTransfers() {
    // Touched by this thread alone, so it needs no lock.
    std::vector<std::shared_ptr<Job>> running;
    while (!stopping) {
      std::vector<std::shared_ptr<Job>> fresh;
      {
        std::lock_guard lock(inboxMutex);
        // Only the swap happens under the lock, so submit on the main thread hardly waits.
        fresh.swap(inbox);
      }
      for (auto& job : fresh)
        if (!job->cancelled) open(job, running);
      // Cancelled transfers stop here; nobody waits for them.
      std::erase_if(running, [&](const std::shared_ptr<Job>& job) {
        // Nothing is posted for these: Download::cancel has already taken them off the active
        // list.
        if (!job->cancelled) return false;
        close(*job);
        return true;
      });
      int stillRunning = 0;
      curl->multi_perform(multi, &stillRunning);
      int left = 0;
      while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Job* job = nullptr;
        curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &job);
        // Copied now because settle removes the easy handle, after which the message may no longer
        // be read.
        const CURLcode code = msg->data.result;
        auto it = std::find_if(running.begin(), running.end(), [&](auto& j) { return j.get() == job; });
        if (it == running.end()) continue;
        // A copy of its own, since erasing from running would otherwise drop what may be the last
        // reference while the job is in use.
        std::shared_ptr<Job> owner = *it;
        if (settle(*job, code, owner)) running.erase(std::find(running.begin(), running.end(), owner));
      }
      // Sleeps until there is socket activity, a wakeup or 500 ms have passed, so an idle worker
      // does not spin.
      curl->multi_poll(multi, nullptr, 0, 500, nullptr);
    }
    // Transfers cut off by stop are closed without a result, so that multi can be cleaned up after
    // the join.
    for (auto& job : running) close(*job);
  }

  // ---- Picture thread ---------------------------------------------------------------------
  void runPictures() {
    // SDL keeps its error text per thread; this thread is not SDL's, so it hands that back itself.
    struct ThreadEnd {
      ~ThreadEnd() { SDL_TLSCleanup(); }
    } end;
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(pictureMutex);
        pictureReady.wait(lock, [&] { return stopping || !pictures.empty(); });
        // Stopping comes before the queue: pictures still waiting are left undecoded.
        if (stopping) return;
        job = std::move(pictures.front());
        pictures.pop_front();
      }
      if (job->cancelled) continue;
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(job->body.data());
      std::string error;
      if (!detail::decodePicture({bytes, job->body.size()}, job->options.maxImageSide, job->pixels, error)) {
        job->ok = false;
        job->error = error;
      }
      // The encoded bytes are let go before posting, so they do not stay in memory beside the
      // decoded pixels until the next poll.
      job->body.clear();
      job->body.shrink_to_fit();
      post(job);
    }
  }
};
#endif

// ---- Download --------------------------------------------------------------------------------

void Download::cancel() {
  // A download that has already ended keeps its result and its state.
  if (isDone()) return;
  state_ = State::Cancelled;
  error_ = "cancelled";
  Private& p = *private_;
  // The callback will not run, and whatever it captured is released now.
  p.onDone = {};
  // Both threads look at this flag: the transfer is aborted or closed, and a waiting picture is
  // skipped.
  if (p.job) p.job->cancelled = true;
  if (Net::Worker* w = std::exchange(p.worker, nullptr)) {
    // The worker's reference may be the last one: it goes when this call is over.
    DownloadRef keep;
    if (auto it = w->active.find(p.job.get()); it != w->active.end()) {
      keep = std::move(it->second);
      w->active.erase(it);
    }
    // Lets the transfer thread drop the job now instead of after its poll.
    w->wake();
  }
}

// ---- Net ---------------------------------------------------------------------------------------

Net::Net() : worker_(std::make_unique<Worker>()) {}

Net::~Net() {
  // Game code may hold downloads longer than this Net. Cancelling clears their pointer to the
  // worker, so a later cancel on them does not reach a destroyed one.
  cancelAll();
  worker_->stop();
}

Net* Net::of(Engine& engine) { return engine.system<Net>(); }
Net* Net::current() {
  Engine* e = Engine::currentOrNull();
  return e ? of(*e) : nullptr;
}

void Net::configure(NetSettings settings) {
  if (!settings.contentHost.empty() && settings.contentHost.back() != '/') settings.contentHost += '/';
  settings_ = std::move(settings);
}

// Includes jobs that are finished but not yet collected by onInput; downloads that failed before
// starting are not counted.
std::size_t Net::inFlight() const { return worker_->active.size(); }

void Net::cancelAll() {
  // Works on a copy because each cancel erases its entry from active.
  std::vector<DownloadRef> all;
  for (auto& [job, d] : worker_->active) all.push_back(d);
  for (auto& d : all) d->cancel();
  worker_->failedEarly.clear();
}

// The callback never runs inside this call, not even for a bad address: that download is returned
// as failed and its callback waits for the next onInput.
DownloadRef Net::start(Download::Kind kind, std::string url, RequestOptions options, DownloadCallback onDone) {
  auto d = std::make_shared<Download>(kind, std::move(url));
  std::string error;
  std::string resolved = resolveWith(settings_, d->url(), error);
  Download::Private& p = d->internals();
  p.onDone = std::move(onDone);
  if (resolved.empty()) {
    Download::Private::fail(*d, error);
    worker_->failedEarly.push_back(d);
    return d;
  }
  Download::Private::setResolved(*d, resolved);
  auto job = std::make_shared<Job>();
  job->kind = kind;
  job->url = std::move(resolved);
  job->options = options;
  job->caFile = settings_.caFile;
  // A maxBytes of 0 selects the default for the kind.
  job->cap = options.maxBytes ? options.maxBytes : (kind == Download::Kind::Text ? kDefaultTextCap : kDefaultImageCap);
  p.job = job;
  p.worker = worker_.get();
  // Listed before submitting, as onInput accepts results only for listed jobs. The entry also
  // keeps the download alive when the caller drops the returned reference.
  worker_->active.emplace(job.get(), d);
  worker_->submit(std::move(job));
  return d;
}

void Net::onInput(Engine& engine) {
  // Taken out in one go, so a download that fails early inside a callback below waits for the next
  // frame.
  std::vector<DownloadRef> ready = std::exchange(worker_->failedEarly, {});
  if (worker_->started()) {
    std::vector<std::shared_ptr<Job>> finished;
    {
      std::lock_guard lock(worker_->finishedMutex);
      // The lock is held for the swap alone; the workers can go on posting while results are
      // delivered.
      finished.swap(worker_->finished);
    }
    for (auto& job : finished) {
      auto it = worker_->active.find(job.get());
      if (it == worker_->active.end()) continue;  // cancelled meanwhile
      DownloadRef d = std::move(it->second);
      worker_->active.erase(it);
      Download::Private::deliver(*d, *job);
      ready.push_back(std::move(d));
    }
  }
  // Callbacks run after all of this frame's results are in place and off the active list, so they
  // may start or cancel downloads without disturbing the loop above.
  for (auto& d : ready) {
    // Moved out first, so it runs at most once and its captures are released after the call.
    DownloadCallback callback = std::exchange(d->internals().onDone, {});
    if (callback && d->state() != Download::State::Cancelled)
      engine.guarded("net: a download's callback", [&] { callback(*d); });
  }
}

// ---- The calls game code makes ----------------------------------------------------------------

namespace {

DownloadRef startOnCurrent(Download::Kind kind, std::string url, RequestOptions options, DownloadCallback onDone) {
  if (Net* net = Net::current()) return net->start(kind, std::move(url), options, std::move(onDone));
  // Without a net system the caller still gets a download, already failed, and never a null
  // reference.
  auto d = std::make_shared<Download>(kind, std::move(url));
  Download::Private::fail(*d, "downloads are not available (no net system in this program)");
  return d;
}

}  // namespace

DownloadRef downloadText(std::string url, RequestOptions options, DownloadCallback onDone) {
  return startOnCurrent(Download::Kind::Text, std::move(url), options, std::move(onDone));
}

DownloadRef downloadImage(std::string url, RequestOptions options, DownloadCallback onDone) {
  return startOnCurrent(Download::Kind::Image, std::move(url), options, std::move(onDone));
}

std::string resolveUrl(std::string_view url, std::string* error) {
  Net* net = Net::current();
  std::string reason;
  // Without a net system the default settings apply, so a full https address still resolves.
  std::string resolved = resolveWith(net ? net->settings() : NetSettings{}, url, reason);
  // Written on success too, as an empty string, so an old reason does not linger.
  if (error) *error = reason;
  return resolved;
}

}  // namespace engine::net
