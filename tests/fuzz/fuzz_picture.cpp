// Pictures: the input is a picture file, as the art folder or a download holds it, decoded by the
// renderer's loader and by the downloads' decoder. A damaged file or one that claims a huge size
// must be refused with a reason, and a decoded picture holds exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/net/picture.h"
#include "engine/render/sdl_util.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string why;
  const engine::PixelImage loaded = engine::render_detail::decodePicture(bytes, why);
  if (loaded.width > 0 && loaded.rgba.size() != static_cast<std::size_t>(loaded.width) * loaded.height * 4)
    __builtin_trap();
  engine::PixelImage downloaded;
  std::string error;
  if (engine::net::detail::decodePicture(bytes, 512, downloaded, error) &&
      (downloaded.width > 512 || downloaded.height > 512))
    __builtin_trap();  // the side limit holds
  return 0;
}
