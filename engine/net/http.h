#pragma once
// Downloads: HTTPS GET of texts (feeds) and pictures, done by libcurl on a worker thread and
// handed back on the main thread. Nothing here blocks the frame: a request returns at once, the
// transfer runs in the background, images are checked and decoded off the main thread, and the
// result is delivered in frame phase 2 (input; the net system polls its finished transfers
// there), so a timed sequence waiting for it resumes in phase 5 of the same frame:
//
//   Sequence Feed::DownloadAndSaveXML() {
//     auto feed = net::downloadText("mobileGameAd.xml");   // relative: on the content host
//     co_await waitFor(feed);
//     if (!feed->ok()) { log::error("Error"); co_return; }
//     parse(feed->text());
//   }
//   net::downloadImage(url, {}, [](const net::Download& d) { if (d.ok()) show(d.sprite()); });
//
// Addresses: "https://..." is used as it is; anything without a scheme is taken relative to the
// content host (net_settings.h). Other schemes (http, file, ...) fail at once. Redirects are
// followed up to RequestOptions::maxRedirects, only to https addresses. Certificates are always
// verified (the CA file in the settings is trusted too). The user agent is a plain
// "Castlebright/<version>"; no cookies, no referrer, nothing that identifies the player is sent.
//
// Failures: every failed download writes exactly one log line, "error: net: <url>: <reason>"
// (HTTP status, timeout, size cap, certificate, refused redirect, a picture that is not one ...),
// and its error() holds the reason. A cancelled download writes nothing.
//
// Lifetime: one Net system per Engine (cb_net linked). Its worker threads start with the first
// request. When the engine goes, transfers still running are cancelled (their callbacks never
// run) and the workers stop; a Download held beyond that reads as done with the error
// "cancelled". Main thread only, except where said.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/sequence.h"
#include "engine/net/net_settings.h"
#include "engine/render/sprite.h"

namespace engine::net {

struct RequestOptions {
  long connectTimeoutMs = 5000;   // to open the connection (TCP and TLS)
  long totalTimeoutMs = 20000;    // the whole transfer, redirects included
  // Body size cap in bytes; larger bodies fail ("larger than N bytes"). 0 = the kind's default:
  // kDefaultTextCap for texts, kDefaultImageCap for pictures.
  std::size_t maxBytes = 0;
  int maxRedirects = 3;           // 0: a redirect is an error
  // Pictures: the largest width and height the picture may declare, checked before decoding.
  int maxImageSide = 4096;
};
inline constexpr std::size_t kDefaultTextCap = 1u << 20;    // 1 MiB: feeds
inline constexpr std::size_t kDefaultImageCap = 8u << 20;   // 8 MiB: pictures

class Download : public AsyncOperation {
 public:
  enum class Kind { Text, Image };
  enum class State { Running, Succeeded, Failed, Cancelled };

  // Done: succeeded, failed or cancelled. What waitFor checks.
  bool isDone() const override { return state_ != State::Running; }
  bool ok() const { return state_ == State::Succeeded; }
  State state() const { return state_; }
  Kind kind() const { return kind_; }
  // The address as asked for, and as resolved (content host applied).
  const std::string& url() const { return url_; }
  const std::string& resolvedUrl() const { return resolved_; }
  // The reason of a failure (one line, no "net:" prefix); empty otherwise.
  const std::string& error() const { return error_; }
  // The final HTTP status (0 when no answer came).
  int httpStatus() const { return status_; }
  // Text downloads: the body as received (bytes, not checked as UTF-8). Empty until ok().
  const std::string& text() const { return body_; }
  // Image downloads: the picture as a sprite of the whole image, pivot at its centre, 100 px =
  // 1 unit, named after the address. Null until ok().
  const SpriteRef& sprite() const { return sprite_; }

  // Stops the transfer; the download reads as Cancelled at once and its callback never runs.
  // Nothing when it is already done.
  void cancel();

  // ---- For the net system (engine/net internals) -------------------------------------------
  struct Private;
  Download(Kind kind, std::string url);
  ~Download() override;
  Private& internals() { return *private_; }

 private:
  friend struct Private;
  Kind kind_;
  State state_ = State::Running;
  std::string url_;
  std::string resolved_;
  std::string error_;
  int status_ = 0;
  std::string body_;
  SpriteRef sprite_;
  std::unique_ptr<Private> private_;
};
using DownloadRef = std::shared_ptr<Download>;
// Runs on the main thread, in frame phase 2, once the download is done (not when cancelled).
using DownloadCallback = std::function<void(const Download&)>;

// Starts a download on the current engine's net system and returns at once. Never null: a
// download that cannot start (no engine net system, no content host, a bad address) is returned
// already failed, with its log line written.
DownloadRef downloadText(std::string url, RequestOptions options = {}, DownloadCallback onDone = {});
DownloadRef downloadImage(std::string url, RequestOptions options = {}, DownloadCallback onDone = {});

// The address a download of `url` would fetch: absolute https as is, relative on the content
// host. Empty (and `error` set, when given) when it cannot be fetched.
std::string resolveUrl(std::string_view url, std::string* error = nullptr);

// The engine's net system: settings, the worker threads and the transfers in flight.
class Net : public System {
 public:
  Net();
  ~Net() override;  // cancels what is running and stops the workers

  // The engine's net system; nullptr when the engine has none (transient).
  static Net* of(Engine& engine);
  static Net* current();

  // Replaces the settings; transfers already running keep the ones they started with.
  void configure(NetSettings settings);
  const NetSettings& settings() const { return settings_; }

  DownloadRef start(Download::Kind kind, std::string url, RequestOptions options, DownloadCallback onDone);
  // Transfers started and not yet delivered.
  std::size_t inFlight() const;
  // Cancels every transfer in flight (their callbacks never run).
  void cancelAll();

  // Frame phase 2: hands finished transfers to their downloads and runs the callbacks.
  void onInput(Engine& engine) override;

  struct Worker;

 private:
  NetSettings settings_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace engine::net
