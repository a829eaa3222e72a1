// cb_bake_pictures ART_DIR OUT_DIR: rasterises every SVG in ART_DIR at the 1280x720 design size
// (scale 1, with its sidecar's size) into OUT_DIR, one run-length encoded file per picture named
// by the hash of the SVG's bytes and the pixel size (sprite_image.h), so the game reads pixels
// instead of rasterising them. Files in OUT_DIR that no picture names any more are removed.
// Runs at build time; exit code 1 when a picture cannot be baked or written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/platform/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_image.h"

namespace fs = std::filesystem;
using namespace engine;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cb_bake_pictures ART_DIR OUT_DIR\n");
    return 2;
  }
  const std::string art = argv[1];
  const fs::path out = argv[2];
  std::error_code ec;
  fs::create_directories(out, ec);
  render_detail::setBakedPictureDir("");  // make every picture afresh
  setSpriteRasterScale(1);
  setPictureMemoryLimit(SIZE_MAX);

  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(art, ec))
    if (entry.path().extension() == ".svg") names.insert(entry.path().stem().string());
  if (ec) {
    std::fprintf(stderr, "cb_bake_pictures: cannot read %s: %s\n", art.c_str(), ec.message().c_str());
    return 1;
  }
  std::set<std::string> baked;
  int failures = 0;
  std::size_t bytes = 0;
  for (const std::string& name : names) {
    SpriteRef sprite = loadSpriteFrom(art, name);
    render_detail::SpriteImage* image = sprite->image.get();
    if (sprite->placeholder || !image || !image->ensurePixels() || image->failed) {
      std::fprintf(stderr, "cb_bake_pictures: %s/%s.svg cannot be rasterised\n", art.c_str(), name.c_str());
      ++failures;
      continue;
    }
    const std::string path = render_detail::bakedPicturePath(out.string(), *image);
    baked.insert(fs::path(path).filename().string());
    if (!fs::exists(path) && !render_detail::writeBakedPicture(path, *image)) {
      std::fprintf(stderr, "cb_bake_pictures: cannot write %s\n", path.c_str());
      ++failures;
      continue;
    }
    bytes += static_cast<std::size_t>(fs::file_size(path, ec));
    image->dropPixels();
  }
  for (const auto& entry : fs::directory_iterator(out, ec))
    if (entry.path().extension() == ".pix" && !baked.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
  std::ofstream(out / "baked.stamp") << baked.size() << " pictures, " << bytes << " bytes\n";
  std::printf("cb_bake_pictures: %zu pictures, %.1f MB\n", baked.size(), bytes / 1048576.0);
  return failures ? 1 : 0;
}
