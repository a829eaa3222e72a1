#pragma once
// Ad networks: the advertising operations the game needs, behind one interface, so the desktop
// build serves its own house adverts and a mobile SDK can plug in later (Android) without the
// game noticing.
//
//   auto& ads = engine::ads::network();           // the engine's network, from the settings
//   ads.initialise("app-id");
//   auto banner = ads.createBanner("banner-unit", ads::BannerPosition::Top);
//   banner->load();  banner->show();  banner->hide();
//   auto inter = ads.createInterstitial("inter-unit");
//   inter->load();   if (inter->isLoaded()) inter->show();
//
// Networks:
//   "house"  banners and full-screen interstitials made from the pictures and links listed by the
//            content host's "house-ads.json" (next to the feeds; see house_ads_list.h for its format).
//            The engine draws them itself, above everything else: the banner across the top of
//            the screen (full width, the picture's height at that width, at most 64 pixels high), the interstitial over
//            the whole screen, with a close button that appears after 3 s of real time. A tap on
//            an advert's picture opens its link (https only, through the link gate when one is
//            set: engine/net/open_link.h); while an interstitial shows, it takes every press.
//   "none"   no fill: every load fails softly at once (FailedToLoad on the next frame, no
//            network traffic); show() does nothing.
// Nothing about the player is sent or kept: no ids, no cookies, no device details; a request is
// a plain GET of the list and the pictures.
//
// Events: a listener gets them on the main thread, from the frame (never inside the call that
// caused them). A network fires Loaded or FailedToLoad once per load(); Opened and Closed around
// an interstitial shown; Clicked when its link was opened.
//
// Handles are shared: the game keeps its banner and interstitial as shared_ptr and may drop
// them at any time (a dropped interstitial that is showing stays on screen until closed; a
// dropped banner disappears). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace engine::ads {

enum class AdEvent { Loaded, FailedToLoad, Opened, Closed, Clicked };
// `message`: for FailedToLoad the reason (one line), else empty.
using AdListener = std::function<void(AdEvent event, const std::string& message)>;

const char* adEventName(AdEvent event);  // "loaded", "failed", "opened", "closed", "clicked"

enum class BannerPosition { Top, Bottom };

class BannerView {
 public:
  virtual ~BannerView() = default;
  // Starts loading an advert (a banner loaded before is replaced when the new one arrives).
  virtual void load() = 0;
  // Shows the banner; one that is still loading appears once it has loaded. Any number of times.
  virtual void show() = 0;
  // Hides it (kept loaded: show() brings the same advert back without a new load).
  virtual void hide() = 0;
  virtual bool isLoaded() const = 0;
  // Whether show() is in force (the banner is on screen when it is also loaded).
  virtual bool isShown() const = 0;
  // Screen height the banner takes while on screen, in design pixels (1280x720); 0 when not.
  virtual float heightPixels() const = 0;
  virtual void setListener(AdListener listener) = 0;
};

class Interstitial {
 public:
  virtual ~Interstitial() = default;
  // Starts loading one advert. Loading again after it was shown loads a fresh one.
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  // Shows the loaded advert over the whole screen until the player closes it; does nothing
  // (and fires nothing) when none is loaded or one is already showing. An advert shows once.
  virtual void show() = 0;
  virtual bool isShowing() const = 0;
  virtual void setListener(AdListener listener) = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  // "house", "none", or a mobile SDK's name.
  virtual std::string_view name() const = 0;
  // Starts the network with the application's id (the house network ignores it). Calling it
  // again does nothing. Loads before it are allowed and wait for it.
  virtual void initialise(std::string_view appId) = 0;
  virtual bool isInitialised() const = 0;
  // Full-width banner at the top (or bottom) of the screen. Never null.
  virtual std::shared_ptr<BannerView> createBanner(std::string_view unitId, BannerPosition position) = 0;
  // Never null.
  virtual std::shared_ptr<Interstitial> createInterstitial(std::string_view unitId) = 0;
};

// The current engine's network, made on first use from the net settings' adNetwork ("house" when
// there are no settings; an unknown name logs one line and gives "none"). Lives as long as the
// engine. Raises EngineError when there is no current engine.
AdNetwork& network();
// The same for a given engine.
AdNetwork& networkOf(Engine& engine);
// Replaces the engine's network (a mobile SDK's, or a test's). Handles made by the old one stay
// valid but no longer show anything.
void setNetwork(Engine& engine, std::unique_ptr<AdNetwork> network);

}  // namespace engine::ads
