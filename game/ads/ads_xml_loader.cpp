/*
 * Chains two downloads as sequences: the feed text, whose entries fill moreGames, then the picture
 * of entry 0, which goes to the panel. Each sequence is suspended at its co_await until the
 * download ends, and a failure at either step ends the chain there.
 */
#include "game/ads/ads_xml_loader.h"

#include "engine/core/registry_impl.h"
#include "game/ads/ad_panel_control.h"
#include "game/ads/feed_download.h"

namespace game {

using namespace engine;

void AdsXMLLoader::describe(TypeBuilder<AdsXMLLoader>& t) {
  t.field("adPanelCtrl", &AdsXMLLoader::adPanelCtrl)
      .field("urlXML", &AdsXMLLoader::urlXML)
      .field("urlXML1", &AdsXMLLoader::urlXML1)
      .field("timeoutSeconds", &AdsXMLLoader::timeoutSeconds)
      .method("DownloadAndSaveXML", &AdsXMLLoader::DownloadAndSaveXML)
      .method("GetGameSpr", &AdsXMLLoader::GetGameSpr);
}
ENGINE_REGISTER(AdsXMLLoader)

void AdsXMLLoader::onFirstFrame() {
  // Replaces whatever address the scene stored in this field.
  urlXML = kFeedAddress;
  startSequence(DownloadAndSaveXML(), "DownloadAndSaveXML");
}

Sequence AdsXMLLoader::DownloadAndSaveXML() {
  net::DownloadRef feed = net::downloadText(urlXML, promo::downloadOptions(timeoutSeconds));
  co_await waitFor(feed);
  // Asking for five fields guarantees that f[0] to f[4] exist below, because shorter entries are
  // dropped during parsing.
  std::optional<promo::FeedEntries> read = promo::readFeed(*feed, promo::kFirstFeedFields, kFeedAddress);
  if (!read) co_return;
  // Fields by position: name, (not read), picture, store link, show flag.
  for (std::vector<std::string>& f : read->entries) moreGames.emplace_back(f[0], f[2], f[2], f[3], f[4]);
  // front() is valid here, since readFeed returns nothing for a feed without entries.
  startSequence(GetGameSpr(moreGames.front().potImg), "GetGameSpr");
}

Sequence AdsXMLLoader::GetGameSpr(std::string url) {
  net::DownloadRef picture = net::downloadImage(std::move(url), promo::downloadOptions(timeoutSeconds));
  co_await waitFor(picture);
  if (SpriteRef sprite = promo::readPicture(*picture)) adPanelCtrl->LoadGameSpr(std::move(sprite));
}

}  // namespace game
