// Input recordings (--replay FILE): the input is a recording file. It must be read or refused
// with one "FILE:LINE:" line; a recording read holds events in frame order within its end.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::string error;
  const auto recording = testers::parseRecording(in, "fuzz.txt", error);
  if (!recording) return 0;
  std::int64_t last = 0;
  for (const auto& entry : recording->entries) {
    if (entry.frame < last || entry.frame > recording->endFrame) __builtin_trap();
    last = entry.frame;
  }
  return 0;
}
