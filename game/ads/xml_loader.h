#pragma once
// XMLLoader: fetches the second promotion feed ("mobileGameAd2.xml" on the content host) when its
// scene starts, keeps every entry as a MoreGameInfo1, then downloads every entry's icon at once;
// each lands in the more-games screen's slot of its entry, in whatever order they arrive.
// Failures as for AdsXMLLoader: one "Error" per failed download, the slot keeps its marker.
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "game/ads/more_game_info.h"

namespace game {

class MoreGameControl;

class XMLLoader : public engine::Behaviour {
  ENGINE_COMPONENT(XMLLoader)
  engine::Ref<MoreGameControl> moregameCtrl;  // receives the icons
  std::vector<MoreGameInfo1> moreGames1;      // the feed's entries in document order
  std::string urlXML1;                        // set to kFeedAddress on the first frame
  float timeoutSeconds = 8;                   // per download, as for AdsXMLLoader

  static constexpr const char* kFeedAddress = "mobileGameAd2.xml";

  void onFirstFrame() override;
  engine::Sequence DownloadAndSaveXML1();
  // Starts one GetSmallSpr per entry.
  void LoadSmallSprs();
  engine::Sequence GetSmallSpr(int id, std::string url);
};

}  // namespace game
