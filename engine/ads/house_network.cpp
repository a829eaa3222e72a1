/*
 * Fetches house adverts, draws them over the main camera's view and turns presses on them into
 * opened links. The network owns one shared core; handles refer to it weakly and keep their own
 * state, which the core reads when it draws and when a press arrives. A load passes from the
 * handle to the core, waits there for initialise() and for the list, then downloads one picture
 * and stores it in the handle's state. Drawing and hit testing use the same rectangle functions,
 * in design pixels, so what is seen and what can be pressed agree.
 */
#include "engine/ads/house_network.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/ad_events.h"
#include "engine/ads/house_ads_list.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/net/http.h"
#include "engine/net/open_link.h"
#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/draw.h"
#include "engine/render/render_system.h"

namespace engine::ads {

namespace {

constexpr float kScreenWidth = 1280, kScreenHeight = 720;
constexpr float kMargin = 40;
constexpr float kCloseSize = 56;
constexpr float kCloseInset = 20;

struct AdPicture {
  SpriteRef sprite;
  std::string link;
};

// The banner's handle owns this and the core holds it weakly, which is why a dropped banner leaves
// the screen by itself.
struct BannerState : detail::ListenerSlot {
  BannerPosition position = BannerPosition::Top;
  bool shown = false;
  std::optional<AdPicture> ad;
  std::uint64_t latestLoad = 0;  // an older load that arrives late is dropped
};

// Owned by the handle and, while the advert is on screen, by the core as well. `ad` must stay set
// as long as `showing` is true, because drawing and presses read the picture without checking it.
struct InterstitialState : detail::ListenerSlot {
  std::optional<AdPicture> ad;
  bool showing = false;
  double shownAt = 0;  // real time
  std::uint64_t latestLoad = 0;
};

// The close button: a round dark button with a light cross, made once.
SpriteRef closeButtonSprite() {
  static const SpriteRef sprite = [] {
    constexpr int n = 64;
    // The buffer starts as zeros, so pixels skipped below stay fully transparent.
    std::vector<std::uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Distances are measured from pixel centres to the middle of the 64-pixel square. The disc
        // reaches a radius of 31 and the cross 19.2; the cross is made of the pixels near either
        // diagonal, where dx and dy are almost equal or almost opposite.
        const float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
        const float r = std::sqrt(dx * dx + dy * dy);
        const bool cross = r < n * 0.3f && (std::abs(dx - dy) < 4.5f || std::abs(dx + dy) < 4.5f);
        std::uint8_t* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
        if (r > n / 2.0f - 1) continue;  // transparent outside
        const std::uint8_t c = cross ? 250 : 48;
        p[0] = p[1] = p[2] = c;
        p[3] = 235;
      }
    return spriteFromPixels("ad-close", n, n, px);
  }();
  return sprite;
}

class HouseCore;

class HouseBanner : public BannerView {
 public:
  HouseBanner(std::weak_ptr<HouseCore> core, BannerPosition position);
  void load() override;
  void show() override { state_->shown = true; }
  void hide() override { state_->shown = false; }
  bool isLoaded() const override { return state_->ad.has_value(); }
  bool isShown() const override { return state_->shown; }
  float heightPixels() const override;
  void setListener(AdListener listener) override { state_->listener = std::move(listener); }

 private:
  // Weak, so a handle the game still keeps does not hold a replaced network's core alive; load()
  // then does nothing.
  std::weak_ptr<HouseCore> core_;
  std::shared_ptr<BannerState> state_ = std::make_shared<BannerState>();
};

class HouseInterstitial : public Interstitial {
 public:
  explicit HouseInterstitial(std::weak_ptr<HouseCore> core) : core_(std::move(core)) {}
  void load() override;
  // An advert on screen no longer counts as loaded, which also makes a second show() of the same
  // handle do nothing.
  bool isLoaded() const override { return state_->ad.has_value() && !state_->showing; }
  void show() override;
  bool isShowing() const override { return state_->showing; }
  void setListener(AdListener listener) override { state_->listener = std::move(listener); }

 private:
  std::weak_ptr<HouseCore> core_;
  std::shared_ptr<InterstitialState> state_ = std::make_shared<InterstitialState>();
};

// What the network's handles share: the list, the adverts on screen, and the overlay that draws
// them and takes their presses.
class HouseCore : public Drawable, public PointerHandler, public std::enable_shared_from_this<HouseCore> {
 public:
  // The renderer and the input are handed a plain pointer to this object, so the destructor has to
  // take it out of both while the engine's systems can still be reached.
  explicit HouseCore(Engine& engine) : engine_(engine), events_(detail::eventsOf(engine)) {
    if (auto* r = engine.system<RenderSystem>()) r->addDrawable(this);
    Input::of(engine).addHandler(this);
  }
  ~HouseCore() override {
    if (auto* r = engine_.system<RenderSystem>()) r->removeDrawable(this);
    Input::of(engine_).removeHandler(this);
  }

  void initialise() {
    if (initialised_) return;
    // Set before the deferred loads run; otherwise fetchAdvert() would put them straight back into
    // the queue.
    initialised_ = true;
    for (auto& load : std::exchange(deferred_, {})) load();
  }
  bool initialised() const { return initialised_; }

  // Fetches the next advert of a kind: `done` gets the picture, or null and the reason.
  using PictureDone = std::function<void(const AdPicture* picture, const std::string& error)>;
  void fetchAdvert(bool banner, PictureDone done) {
    if (!initialised_) {
      // Capturing `this` is enough here because the core itself owns the deferred calls, so they
      // cannot outlive it.
      deferred_.push_back([this, banner, done] { fetchAdvert(banner, done); });
      return;
    }
    withList([this, banner, done](const std::string& error) {
      if (!error.empty()) return done(nullptr, error);
      const auto& ads = banner ? list_.banners : list_.interstitials;
      if (ads.empty()) {
        const std::string none = banner ? "the house-ads list has no banners" : "the house-ads list has no interstitials";
        log::error("ads: " + none);
        return done(nullptr, none);
      }
      std::size_t& next = banner ? nextBanner_ : nextInterstitial_;
      // The counter moves on before the download, so after a picture that fails the next load
      // tries the following entry. With three banners the loads take entries 0, 1, 2, 0 and so on;
      // interstitials count separately.
      const HouseAd ad = ads[next++ % ads.size()];
      // This callback may run after the core is gone, so it captures only `done` and the link, not
      // `this`.
      net::downloadImage(ad.image, {}, [done, link = ad.link](const net::Download& d) {
        if (!d.ok()) return done(nullptr, d.error());
        const AdPicture picture{d.sprite(), link};
        done(&picture, {});
      });
    });
  }

  void post(const std::shared_ptr<detail::ListenerSlot>& slot, AdEvent event, std::string message = {}) {
    detail::postEvent(events_, slot, event, std::move(message));
  }

  // A banner becomes known to the core at its first load, not when it is created. Entries of
  // dropped banners are cleared out on the way, which keeps the list from growing with them.
  void track(const std::shared_ptr<BannerState>& banner) {
    std::erase_if(banners_, [](auto& w) { return w.expired(); });
    banners_.push_back(banner);
  }
  void present(const std::shared_ptr<InterstitialState>& advert) {
    showing_ = advert;
    advert->showing = true;
    advert->shownAt = engine_.time().realTime;
    post(advert, AdEvent::Opened);
  }
  double realTime() const { return engine_.time().realTime; }

  // ---- Drawing --------------------------------------------------------------------------------
  ObjectId drawableObject() const override { return {}; }

  void draw(DrawList& list) override {
    // With several cameras, each one's pass could otherwise draw the adverts again.
    if (!list.camera() || list.camera() != Camera::main()) return;
    // Each quad gets a higher order than the one before: banners first, then the veil, the picture
    // and the close button.
    int order = 0;
    for (auto& weak : banners_) {
      auto b = weak.lock();
      if (!b || !b->shown || !b->ad) continue;
      const Sprite& s = *b->ad->sprite;
      quad(list, b->ad->sprite, bannerRect(s.pixelWidth(), s.pixelHeight(), b->position), Color::white(), order++);
    }
    if (showing_) {
      quad(list, nullptr, {0, 0, kScreenWidth, kScreenHeight}, Color{0.05f, 0.05f, 0.08f, 0.88f}, order++);
      const Sprite& s = *showing_->ad->sprite;
      quad(list, showing_->ad->sprite, interstitialPictureRect(s.pixelWidth(), s.pixelHeight()), Color::white(), order++);
      if (closeVisible()) quad(list, closeButtonSprite(), closeButtonRect(), Color::white(), order++);
    }
  }

  // ---- Presses -------------------------------------------------------------------------------
  int priority() const override { return kAdPointerPriority; }

  // Remembers which advert was pressed and claims the press by returning true; the action itself
  // waits for pointerUp(). A press outside any shown advert returns false and leaves `pressed_`
  // empty, so its release is ignored too.
  bool pointerDown(Vec2 screen) override {
    const Vec2 p = toDesign(screen);
    pressed_ = {};
    if (showing_) {
      pressed_ = showing_;  // the advert takes every press while it shows
      return true;
    }
    if (auto b = bannerAt(p)) {
      pressed_ = b;
      return true;
    }
    return false;
  }
  void pointerMove(Vec2) override {}
  void pointerUp(Vec2 screen) override {
    const Vec2 p = toDesign(screen);
    // Held weakly between press and release: if the advert's state has gone in the meantime,
    // lock() gives null and nothing is clicked.
    auto pressed = std::exchange(pressed_, {}).lock();
    if (!pressed) return;
    if (showing_ && pressed == showing_) {
      // The button is tested before the picture because the two can overlap, and a tap there must
      // close rather than open the link. The extra 8 pixels make it easier to hit: the area runs
      // from 1196 to 1268 across and from 636 to 708 up.
      if (closeVisible() && grown(closeButtonRect(), 8).contains(p)) return close();
      const Sprite& s = *showing_->ad->sprite;
      if (interstitialPictureRect(s.pixelWidth(), s.pixelHeight()).contains(p)) click(showing_, showing_->ad->link);
      return;
    }
    // A click needs the release to land on the banner that was pressed. `pressed` is not null
    // here, so an expired entry cannot match it.
    for (auto& weak : banners_)
      if (auto b = weak.lock(); b == pressed && b->ad && bannerAt(p) == b) click(b, b->ad->link);
  }

 private:
  // Runs `then` at once when the list is already here, otherwise when the download ends. Only the
  // first waiter starts a download and later ones join it. The weak pointer to this object needs
  // the core to be owned by a shared_ptr, as HouseNetwork makes it.
  void withList(std::function<void(const std::string& error)> then) {
    if (listReady_) return then({});
    waiting_.push_back(std::move(then));
    if (waiting_.size() > 1) return;  // already on its way
    // The network may be replaced before the list arrives: the answer then goes nowhere.
    net::downloadText(std::string(kHouseAdsListName), {}, [weak = weak_from_this()](const net::Download& d) {
      if (auto core = weak.lock()) core->listArrived(d);
    });
  }

  void listArrived(const net::Download& d) {
    std::string error;
    if (!d.ok()) {
      error = "the house-ads list could not be fetched: " + d.error();
    } else {
      std::string problem;
      parseHouseAdsList(d.text(), list_, problem);
      // One good entry of either kind is enough to keep the list. A valid list without entries is
      // also kept; loads then fail in fetchAdvert() without another download.
      listReady_ = problem.empty() || !list_.banners.empty() || !list_.interstitials.empty();
      if (!listReady_) {
        error = problem;
        log::error("ads: " + problem);
      } else if (!problem.empty()) {
        log::error("ads: " + problem + " (the rest of the list is used)");
      }
    }
    // A list that did not come is asked for again by the next load.
    for (auto& then : std::exchange(waiting_, {})) then(error);
  }

  // Used for drawing and for presses alike, so the button cannot be pressed before it is seen. An
  // advert shown at real time 10.0 gets its button from 13.0 on.
  bool closeVisible() const { return showing_ && realTime() - showing_->shownAt >= kCloseButtonDelaySeconds; }

  void close() {
    // The local pointer keeps the state alive through the lines below, since `showing_` may have
    // been its last owner.
    auto advert = std::exchange(showing_, {});
    advert->showing = false;
    advert->ad.reset();  // an advert shows once
    post(advert, AdEvent::Closed);
  }

  void click(const std::shared_ptr<detail::ListenerSlot>& slot, const std::string& link) {
    // Clicked is posted only if openLink() reports success, so a refused link gives the listener
    // nothing.
    if (net::openLink(link)) post(slot, AdEvent::Clicked);
  }

  std::shared_ptr<BannerState> bannerAt(Vec2 p) const {
    // Walked backwards because later banners are drawn over earlier ones: where two overlap, the
    // one on top gets the press.
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
      auto b = it->lock();
      if (!b || !b->shown || !b->ad) continue;
      const Sprite& s = *b->ad->sprite;
      if (bannerRect(s.pixelWidth(), s.pixelHeight(), b->position).contains(p)) return b;
    }
    return nullptr;
  }

  // Scales screen coordinates to the 1280 x 720 design space, each axis by itself. On a 2560 x
  // 1440 screen the point (1280, 1440) becomes (640, 720). Without a usable screen size the point
  // is passed through, which avoids dividing by zero.
  Vec2 toDesign(Vec2 screen) const {
    const Vec2 size = Input::of(engine_).screenSize();
    if (size.x <= 0 || size.y <= 0) return screen;
    return {screen.x * kScreenWidth / size.x, screen.y * kScreenHeight / size.y};
  }

  static ScreenRect grown(ScreenRect r, float by) { return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

  // A rectangle of design pixels as world corners through the camera being drawn.
  static void quad(DrawList& list, const SpriteRef& sprite, const ScreenRect& r, Color colour, int order) {
    const Vec2 c = list.viewCentre(), v = list.viewSize();
    // Design x from 0 to 1280 spans the view from its left to its right edge, and y likewise from
    // bottom to top. With a 16 x 9 view centred on (0, 0), the design point (1280, 720) lands on
    // (8, 4.5).
    auto world = [&](float x, float y) {
      return Vec2{c.x + (x / kScreenWidth - 0.5f) * v.x, c.y + (y / kScreenHeight - 0.5f) * v.y};
    };
    const Vec2 corners[4] = {world(r.x, r.y), world(r.x + r.width, r.y), world(r.x + r.width, r.y + r.height),
                             world(r.x, r.y + r.height)};
    list.addQuad(sprite, corners, colour, DrawKey{DrawGroup::Overlay, kAdLayer, order, 0});
  }

  Engine& engine_;
  std::weak_ptr<detail::AdEvents> events_;
  bool initialised_ = false;
  std::vector<std::function<void()>> deferred_;
  bool listReady_ = false;
  HouseAdsList list_;
  // Not empty exactly while a list download is on its way.
  std::vector<std::function<void(const std::string&)>> waiting_;
  std::size_t nextBanner_ = 0, nextInterstitial_ = 0;
  std::vector<std::weak_ptr<BannerState>> banners_;
  std::shared_ptr<InterstitialState> showing_;  // kept on screen even when its handle is dropped
  std::weak_ptr<detail::ListenerSlot> pressed_;
};

// ---- Handles ------------------------------------------------------------------------------------

HouseBanner::HouseBanner(std::weak_ptr<HouseCore> core, BannerPosition position) : core_(std::move(core)) {
  state_->position = position;
}

void HouseBanner::load() {
  auto core = core_.lock();
  if (!core) return;
  core->track(state_);
  // Numbers the load so that its answer can be recognised. If a second load starts before the
  // first has answered, `latestLoad` is 2 when answer 1 arrives, and that answer is ignored.
  const std::uint64_t serial = ++state_->latestLoad;
  std::weak_ptr<BannerState> weak = state_;
  // The callback may sit in the core's own queues, so it holds the core weakly; a shared pointer
  // there would make the core keep itself alive.
  core->fetchAdvert(true, [core = core_, weak, serial](const AdPicture* picture, const std::string& error) {
    auto state = weak.lock();
    auto c = core.lock();
    if (!state || !c || state->latestLoad != serial) return;
    // A failed load leaves an earlier picture in place, so a banner already on screen stays there.
    if (picture) state->ad = *picture;
    c->post(state, picture ? AdEvent::Loaded : AdEvent::FailedToLoad, error);
  });
}

float HouseBanner::heightPixels() const {
  if (!state_->shown || !state_->ad || core_.expired()) return 0;
  const Sprite& s = *state_->ad->sprite;
  return bannerRect(s.pixelWidth(), s.pixelHeight(), state_->position).height;
}

void HouseInterstitial::load() {
  auto core = core_.lock();
  if (!core || state_->showing) return;
  const std::uint64_t serial = ++state_->latestLoad;
  std::weak_ptr<InterstitialState> weak = state_;
  core->fetchAdvert(false, [core = core_, weak, serial](const AdPicture* picture, const std::string& error) {
    auto state = weak.lock();
    auto c = core.lock();
    // `showing` is checked again because an advert loaded earlier may have been shown while this
    // answer was on its way; storing the new picture would swap it under the player's eyes.
    if (!state || !c || state->latestLoad != serial || state->showing) return;
    if (picture) state->ad = *picture;
    c->post(state, picture ? AdEvent::Loaded : AdEvent::FailedToLoad, error);
  });
}

void HouseInterstitial::show() {
  auto core = core_.lock();
  if (!core || !isLoaded()) return;
  core->present(state_);
}

class HouseNetwork : public AdNetwork {
 public:
  explicit HouseNetwork(Engine& engine) : core_(std::make_shared<HouseCore>(engine)) {}
  std::string_view name() const override { return "house"; }
  void initialise(std::string_view) override { core_->initialise(); }
  bool isInitialised() const override { return core_->initialised(); }
  std::shared_ptr<BannerView> createBanner(std::string_view, BannerPosition position) override {
    return std::make_shared<HouseBanner>(core_, position);
  }
  std::shared_ptr<Interstitial> createInterstitial(std::string_view) override {
    return std::make_shared<HouseInterstitial>(core_);
  }

 private:
  // The only lasting owner of the core: when the network is destroyed, the overlay leaves the
  // screen and the remaining handles go quiet.
  std::shared_ptr<HouseCore> core_;
};

}  // namespace

// A 2560 x 100 picture has aspect 25.6 and comes out 1280 wide and 50 high, at y 670 for Top. A
// 1280 x 100 picture would be 100 high, so it is held to 64 and becomes 819.2 wide, starting at x
// 230.4. A picture without size gives an empty rectangle, which contains no point.
ScreenRect bannerRect(int pictureWidth, int pictureHeight, BannerPosition position) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  const float aspect = static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight);
  // Full width unless that would make it taller than kBannerMaxHeight: then that high, centred.
  const float height = std::min(kScreenWidth / aspect, kBannerMaxHeight);
  const float width = std::min(kScreenWidth, height * aspect);
  return {(kScreenWidth - width) / 2, position == BannerPosition::Top ? kScreenHeight - height : 0, width, height};
}

// Fits the picture into the 1200 x 640 area inside the margins, keeping its proportions; small
// pictures are enlarged. A 600 x 320 picture is scaled by 2 and fills the area exactly, while 1920
// x 1080 is limited by its height and comes out about 1138 x 640.
ScreenRect interstitialPictureRect(int pictureWidth, int pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return {};
  const float areaW = kScreenWidth - 2 * kMargin, areaH = kScreenHeight - 2 * kMargin;
  const float scale = std::min(areaW / static_cast<float>(pictureWidth), areaH / static_cast<float>(pictureHeight));
  const float w = pictureWidth * scale, h = pictureHeight * scale;
  return {(kScreenWidth - w) / 2, (kScreenHeight - h) / 2, w, h};
}

// With y pointing up, the top-right corner has the large y: the button starts at (1204, 644).
ScreenRect closeButtonRect() {
  return {kScreenWidth - kCloseInset - kCloseSize, kScreenHeight - kCloseInset - kCloseSize, kCloseSize, kCloseSize};
}

std::unique_ptr<AdNetwork> makeHouseNetwork(Engine& engine) { return std::make_unique<HouseNetwork>(engine); }

}  // namespace engine::ads
