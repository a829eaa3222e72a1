#pragma once
// The records the two promotion feeds fill, one per entry, all texts set once when made.
//   MoreGameInfo   first feed ("mobileGameAd.xml"): the game promoted on the loader's panel
//   MoreGameInfo1  second feed ("mobileGameAd2.xml"): the games of the more-games screen
#include <string>

namespace game {

struct MoreGameInfo {
  MoreGameInfo(std::string _name, std::string _potImg, std::string _landImg, std::string _link, std::string _isAdShow)
      : name(std::move(_name)),
        potImg(std::move(_potImg)),
        landImg(std::move(_landImg)),
        link(std::move(_link)),
        isAdShow(std::move(_isAdShow)) {}
  std::string name;
  std::string potImg;    // picture address: the first entry's picture shows on the promotion panel
  std::string landImg;   // the same address as potImg
  std::string link;      // store page the promotion panel opens (first entry only)
  std::string isAdShow;  // kept, not used
};

struct MoreGameInfo1 {
  MoreGameInfo1(std::string _name, std::string _img, std::string _link)
      : name(std::move(_name)), img(std::move(_img)), link(std::move(_link)) {}
  std::string name;
  std::string img;   // icon address, shown on the more-games screen
  std::string link;  // store page opened when that game is tapped
};

}  // namespace game
