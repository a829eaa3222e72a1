#pragma once
// The "house" network (ad_network.h): adverts made from the content host's house-ads list
// (house_ads_list.h), drawn by the engine above everything else and tapped through to their links.
//
// Screen layout, in design pixels (1280 x 720, origin bottom-left), for a main camera that
// covers the screen:
//   banner        full width and the picture's height at that width, against the top (or bottom);
//                 a picture that would come out taller than kBannerMaxHeight is drawn that high,
//                 centred, with the game showing beside it
//   interstitial  a dark veil over the whole screen, the picture fitted inside a 40-pixel margin,
//                 and a close button in the top-right corner once kCloseButtonDelaySeconds of
//                 real time have passed since it was shown
// The adverts draw in the overlay group on a layer above any canvas (kAdLayer) and only for the
// main camera. Their pointer handler goes before the UI toolkit's: a press on a shown banner,
// and any press at all while an interstitial shows, is the advert's.
#include <memory>

#include "engine/ads/ad_network.h"
#include "engine/core/math.h"

namespace engine::ads {

inline constexpr double kCloseButtonDelaySeconds = 3.0;
inline constexpr float kBannerMaxHeight = 64;  // design pixels: the HUD moves down by as much
inline constexpr int kAdLayer = 1 << 20;
inline constexpr int kAdPointerPriority = 1000;

// Where things are on the screen (design pixels, x/y of the bottom-left corner and the size).
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};
ScreenRect bannerRect(int pictureWidth, int pictureHeight, BannerPosition position);
ScreenRect interstitialPictureRect(int pictureWidth, int pictureHeight);
ScreenRect closeButtonRect();

std::unique_ptr<AdNetwork> makeHouseNetwork(Engine& engine);

}  // namespace engine::ads
