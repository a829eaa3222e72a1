// The store file: the input is the file found in the data folder. Opening must never throw or
// lose it (a file that is not one of our saves is moved aside and the store starts empty), and
// the store must then read, write and save as usual.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/log.h"
#include "engine/store/kv_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    engine::log::setEcho(false);
    return fs::temp_directory_path() / ("cb-fuzz-store-" + std::to_string(::getpid()));
  }();
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "save.db";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::KvStore store(file.string());
    (void)store.getInt("TotalCoin");
    (void)store.getText("Terrace");
    store.setInt("TotalCoin", store.getInt("TotalCoin") + 1);
    store.setText("fuzz", "text");
    (void)store.flush();
  }
  engine::log::clear();
  return 0;
}
