#pragma once
// Internal to http.cpp, included there in place of the libcurl worker in the browser build: the
// page has one thread, so transfers go through the browser's own fetching (emscripten_fetch) and
// its handlers run on that thread between frames. The same Net::Worker face as the native
// worker, and the same results: one job per download, its body capped (a transfer that grows past
// the cap is stopped and fails "larger than the N bytes allowed"), the whole transfer bounded by
// RequestOptions::totalTimeoutMs ("timed out after N ms"), https only (resolveWith already refused
// the rest; the browser refuses a redirect from https to http), pictures checked and decoded as
// natively, here on the page's thread when the transfer is delivered.
//
// What the browser keeps to itself: redirects are followed by the browser (up to its own limit,
// never to plain http from an https page), certificates are the browser's (settings' CA file is
// not used), the user agent is the browser's, and a content host on another origin must allow
// the page's origin (CORS).

// Stops the browser's request behind a fetch still in flight, so that none of its handlers runs
// later on the fetch's freed memory (closing a fetch alone does not stop the request).
EM_JS(void, cbStopFetchRequest, (unsigned id), {
  var request = Fetch.xhrs[id - 1];
  if (request) request.abort();
});

struct Net::Worker {
  // What the net system reads, as in the native worker.
  std::unordered_map<Job*, DownloadRef> active;
  std::vector<DownloadRef> failedEarly;
  std::mutex finishedMutex;  // one thread here; kept for the shared code
  std::vector<std::shared_ptr<Job>> finished;

  // The fetches in flight, each with its job; and the job whose fetch is being made, whose
  // handlers may already run inside emscripten_fetch (a request the browser refuses at once).
  std::unordered_map<emscripten_fetch_t*, std::shared_ptr<Job>> running;
  std::shared_ptr<Job> starting;
  bool any = false;  // a request was made

  ~Worker() { stop(); }
  bool started() const { return any; }

  void submit(std::shared_ptr<Job> job) {
    any = true;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    const long total = std::max(1L, job->options.totalTimeoutMs);
    attr.timeoutMSecs = static_cast<unsigned>(total);
    attr.userData = this;
    attr.onsuccess = &Worker::onEnded;
    attr.onerror = &Worker::onEnded;
    attr.onprogress = &Worker::onProgress;
    job->deadline = Clock::now() + std::chrono::milliseconds(total);
    starting = job;
    emscripten_fetch_t* fetch = emscripten_fetch(&attr, job->url.c_str());
    const bool endedAlready = !starting;
    starting.reset();
    if (endedAlready) return;  // posted by its handler
    if (!fetch) {
      job->error = "the transfer could not be set up";
      post(std::move(job));
      return;
    }
    running.emplace(fetch, std::move(job));
  }

  // The job of a fetch still running, or null.
  Job* jobOf(emscripten_fetch_t* fetch) {
    if (auto it = running.find(fetch); it != running.end()) return it->second.get();
    return starting.get();
  }
  // Takes the job of a fetch still running out of the worker's hands.
  std::shared_ptr<Job> take(emscripten_fetch_t* fetch) {
    if (auto it = running.find(fetch); it != running.end()) {
      std::shared_ptr<Job> job = std::move(it->second);
      running.erase(it);
      return job;
    }
    return std::exchange(starting, nullptr);
  }

  // Cancelled downloads stop their requests at once.
  void wake() {
    for (auto it = running.begin(); it != running.end();) {
      if (it->second->cancelled) {
        emscripten_fetch_t* fetch = it->first;
        it = running.erase(it);
        close(fetch);
      } else {
        ++it;
      }
    }
  }

  void stop() {
    auto all = std::exchange(running, {});
    for (auto& [fetch, job] : all) close(fetch);
  }

  void post(std::shared_ptr<Job> job) { finished.push_back(std::move(job)); }

  static void close(emscripten_fetch_t* fetch) {
    if (fetch->readyState != 4) cbStopFetchRequest(fetch->id);
    emscripten_fetch_close(fetch);
  }

  // The body grew past the cap (or the answer says it will): stopped now, failed.
  static void onProgress(emscripten_fetch_t* fetch) {
    auto& self = *static_cast<Worker*>(fetch->userData);
    Job* job = self.jobOf(fetch);
    if (!job || (fetch->totalBytes <= job->cap && fetch->dataOffset + fetch->numBytes <= job->cap)) return;
    std::shared_ptr<Job> owner = self.take(fetch);
    owner->status = fetch->status;
    owner->error = "larger than the " + std::to_string(owner->cap) + " bytes allowed";
    close(fetch);
    self.post(std::move(owner));
  }

  // Succeeded or failed: the job takes the answer and is posted for the next frame.
  static void onEnded(emscripten_fetch_t* fetch) {
    auto& self = *static_cast<Worker*>(fetch->userData);
    std::shared_ptr<Job> owner = self.take(fetch);
    if (!owner) return;  // stopped by us: already posted or cancelled
    Job& job = *owner;
    job.status = fetch->status;
    const auto bytes = static_cast<std::size_t>(fetch->numBytes);
    if (job.status >= 200 && job.status < 300) {
      if (bytes > job.cap) {
        job.error = "larger than the " + std::to_string(job.cap) + " bytes allowed";
      } else {
        job.ok = true;
        job.body.assign(fetch->data ? fetch->data : "", bytes);
      }
    } else if (job.status == 0) {
      job.error = Clock::now() >= job.deadline
                      ? "timed out after " + std::to_string(job.options.totalTimeoutMs) + " ms"
                      : "no answer (the address could not be reached, or its host does not allow this page)";
    } else {
      job.error = "HTTP " + std::to_string(job.status);
    }
    emscripten_fetch_close(fetch);
    if (job.ok && job.kind == Download::Kind::Image) {
      const auto* data = reinterpret_cast<const std::uint8_t*>(job.body.data());
      std::string error;
      if (!detail::decodePicture({data, job.body.size()}, job.options.maxImageSide, job.pixels, error)) {
        job.ok = false;
        job.error = error;
      }
      job.body.clear();
      job.body.shrink_to_fit();
    }
    if (!job.ok) job.body.clear();
    self.post(std::move(owner));
  }
};
