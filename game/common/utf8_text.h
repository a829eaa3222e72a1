#pragma once
// Cutting a dialogue line (UTF-8) into the pieces its typing effect shows one by one.
#include <string>
#include <vector>

namespace game {

// The characters of a UTF-8 line, one entry each, so "’" and "…" count once. A truncated
// sequence at the end is kept as it stands.
inline std::vector<std::string> utf8Characters(const std::string& line) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < line.size();) {
    const unsigned char lead = static_cast<unsigned char>(line[i]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (i + n > line.size()) n = line.size() - i;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace game
