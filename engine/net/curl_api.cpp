/*
 * Loads libcurl at run time and fills a table of its functions. curlApi does this once per process
 * through openCurl, which looks up each call with bind, and then starts the library. The outcome,
 * table or reason, is kept in statics and given to every later caller.
 */
#include "engine/net/curl_api.h"

#include <dlfcn.h>

#include <mutex>

namespace engine::net::detail {

namespace {

template <class F>
bool bind(void* library, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(library, name));
  // A null address counts as missing, and the reason names the call.
  if (!out) why = std::string("the download library has no ") + name;
  return out != nullptr;
}

}  // namespace

bool openCurl(const char* library, CurlApi& api, std::string& why) {
  // RTLD_NOW makes unresolved symbols fail here instead of at some later call; RTLD_LOCAL keeps
  // the library's symbols out of other libraries' lookups.
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // Read once into a variable, since dlerror clears its message when it is read.
    const char* reason = dlerror();
    why = std::string("the download library ") + library + " cannot be loaded (" +
          (reason ? reason : "no reason given") + ")";
    return false;
  }
  // On a missing call the library stays open: unloading what may have started is not worth it.
  return bind(handle, "curl_global_init", api.global_init, why) && bind(handle, "curl_easy_init", api.easy_init, why) &&
         bind(handle, "curl_easy_setopt", api.easy_setopt, why) &&
         bind(handle, "curl_easy_getinfo", api.easy_getinfo, why) &&
         bind(handle, "curl_easy_cleanup", api.easy_cleanup, why) &&
         bind(handle, "curl_easy_strerror", api.easy_strerror, why) &&
         bind(handle, "curl_multi_init", api.multi_init, why) &&
         bind(handle, "curl_multi_add_handle", api.multi_add_handle, why) &&
         bind(handle, "curl_multi_remove_handle", api.multi_remove_handle, why) &&
         bind(handle, "curl_multi_perform", api.multi_perform, why) &&
         bind(handle, "curl_multi_poll", api.multi_poll, why) &&
         bind(handle, "curl_multi_wakeup", api.multi_wakeup, why) &&
         bind(handle, "curl_multi_info_read", api.multi_info_read, why) &&
         bind(handle, "curl_multi_cleanup", api.multi_cleanup, why);
}

const CurlApi* curlApi(std::string& why) {
  static CurlApi api{};
  static const CurlApi* loaded = nullptr;
  static std::string failure;
  static std::once_flag once;
  // A failure is final for the process: the lambda returns normally, so call_once does not run it
  // again.
  std::call_once(once, [] {
    if (!openCurl(CB_CURL_LIBRARY, api, failure)) return;
    if (api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      failure = "the download library could not be started";
      return;
    }
    // Set last, so the table is handed out only after every call was found and curl_global_init
    // succeeded.
    loaded = &api;
  });
  if (!loaded) why = failure;
  return loaded;
}

}  // namespace engine::net::detail
