#pragma once
// engine/net internal: libcurl, loaded when the first download starts rather than at every
// start of the game. Most runs never download (no content host, tests, headless tours), and the
// library with its TLS and protocol libraries was a third of what a process mapped at start.
// The table holds the calls the transfer thread makes; nullptr (with the reason) when the
// library cannot be loaded, and every download then fails with that reason.
#include <curl/curl.h>

#include <string>

namespace engine::net::detail {

struct CurlApi {
  CURLcode (*global_init)(long flags);
  CURL* (*easy_init)();
  CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
  CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
  void (*easy_cleanup)(CURL* easy);
  const char* (*easy_strerror)(CURLcode code);
  CURLM* (*multi_init)();
  CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
  CURLMcode (*multi_perform)(CURLM* multi, int* running);
  CURLMcode (*multi_poll)(CURLM* multi, struct curl_waitfd extra[], unsigned int count, int timeoutMs, int* ready);
  CURLMcode (*multi_wakeup)(CURLM* multi);
  CURLMsg* (*multi_info_read)(CURLM* multi, int* left);
  CURLMcode (*multi_cleanup)(CURLM* multi);
};

// Loads the library once per process (curl_global_init included); later calls return the same
// table, or nullptr and the same reason.
const CurlApi* curlApi(std::string& why);
// Opens `library` and fills `api` from it, without starting it; false and the reason when the
// file cannot be opened or lacks a call. (curlApi's own step, open to tests.)
bool openCurl(const char* library, CurlApi& api, std::string& why);

}  // namespace engine::net::detail
