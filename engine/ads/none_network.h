#pragma once
// The "none" network: no fill. Every load fails softly on the next frame ("no fill"), nothing is
// ever loaded or shown, and nothing goes over the network.
#include <memory>

#include "engine/ads/ad_network.h"

namespace engine::ads {

std::unique_ptr<AdNetwork> makeNoneNetwork(Engine& engine);

}  // namespace engine::ads
