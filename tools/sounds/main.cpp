// cb_make_sounds RECIPES.json OUT_DIR: synthesises every recipe into OUT_DIR/<name>.wav.
// Run by the build (tools/sounds/CMakeLists.txt); a bad recipe file stops it with one line on
// stderr and exit status 1, so the build names the fault instead of shipping half the sounds.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/sounds/synth.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cb_make_sounds RECIPES.json OUT_DIR\n");
    return 2;
  }
  const std::string recipePath = argv[1];
  const std::filesystem::path outDir = argv[2];
  std::ifstream in(recipePath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cb_make_sounds: cannot read %s\n", recipePath.c_str());
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  int rate = 0;
  std::vector<sounds::Recipe> recipes;
  std::string error;
  if (!sounds::parseRecipes(text, rate, recipes, error)) {
    std::fprintf(stderr, "cb_make_sounds: %s: %s\n", recipePath.c_str(), error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "cb_make_sounds: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  for (const sounds::Recipe& r : recipes) {
    if (!sounds::writeWav((outDir / (r.name + ".wav")).string(), sounds::render(r, rate), rate, error)) {
      std::fprintf(stderr, "cb_make_sounds: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
