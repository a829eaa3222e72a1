// cb_make_sounds RECIPES.json OUT_DIR: synthesises every recipe into OUT_DIR/<name>.wav.
// Run by the build (tools/sounds/CMakeLists.txt); a bad recipe file stops it with one line on
// stderr and exit status 1, so the build names the fault instead of shipping half the sounds.
// cb_make_sounds --levels RECIPES.json: prints each sound's levels instead (tools/sounds/levels.h),
// to judge a recipe change without listening.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/sounds/levels.h"
#include "tools/sounds/synth.h"

namespace {

bool readRecipes(const std::string& path, int& rate, std::vector<sounds::Recipe>& recipes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cb_make_sounds: cannot read %s\n", path.c_str());
    return false;
  }
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  if (!sounds::parseRecipes(text, rate, recipes, error)) {
    std::fprintf(stderr, "cb_make_sounds: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

void printLevels(const std::vector<sounds::Recipe>& recipes, int rate) {
  std::printf("%-22s %7s %6s %6s %6s %6s %6s %7s %7s\n", "sound", "seconds", "peak", "rms", "loud", "head", "tail",
              ">8kHz%", "wrap");
  for (const sounds::Recipe& r : recipes) {
    const std::vector<std::int16_t> samples = sounds::render(r, rate);
    const sounds::Levels l = sounds::measure(samples, rate);
    std::printf("%-22s %7.3f %6.3f %6.3f %6.3f %6.3f %6.3f %7.3f %7.4f%s\n", r.name.c_str(),
                static_cast<double>(samples.size()) / rate, l.peak, l.rms, l.loudestRms, l.headRms, l.tailRms,
                100 * l.harshShare, l.wrapJump, r.loop ? "  loop" : "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rate = 0;
  std::vector<sounds::Recipe> recipes;
  if (argc == 3 && std::string(argv[1]) == "--levels") {
    if (!readRecipes(argv[2], rate, recipes)) return 1;
    printLevels(recipes, rate);
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: cb_make_sounds RECIPES.json OUT_DIR | cb_make_sounds --levels RECIPES.json\n");
    return 2;
  }
  if (!readRecipes(argv[1], rate, recipes)) return 1;
  const std::filesystem::path outDir = argv[2];
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "cb_make_sounds: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  std::string error;
  for (const sounds::Recipe& r : recipes) {
    if (!sounds::writeWav((outDir / (r.name + ".wav")).string(), sounds::render(r, rate), rate, error)) {
      std::fprintf(stderr, "cb_make_sounds: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}
