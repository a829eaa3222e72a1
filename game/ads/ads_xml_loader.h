#pragma once
// AdsXMLLoader: fetches the first promotion feed ("mobileGameAd.xml" on the content host) when its
// scene starts, keeps every entry as a MoreGameInfo, then downloads the first entry's picture and
// hands it to the promotion panel. A failed download logs "Error" (the net log line before it
// gives the reason); a feed that is not XML or has no usable entry logs what was wrong. Either way
// nothing more happens: the panel keeps its loading look. Runs once per start of its scene.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "game/ads/more_game_info.h"

namespace game {

class AdPanelControl;

class AdsXMLLoader : public engine::Behaviour {
  ENGINE_COMPONENT(AdsXMLLoader)
  engine::Ref<AdPanelControl> adPanelCtrl;  // receives the picture
  std::vector<MoreGameInfo> moreGames;      // the feed's entries in document order
  std::string urlXML;                       // set to kFeedAddress on the first frame
  std::string urlXML1;                      // not used by this loader
  // Seconds a download may take before it counts as failed (the whole transfer).
  float timeoutSeconds = 8;

  // Relative: on the content host.
  static constexpr const char* kFeedAddress = "mobileGameAd.xml";

  void onFirstFrame() override;
  engine::Sequence DownloadAndSaveXML();
  engine::Sequence GetGameSpr(std::string url);
};

}  // namespace game
