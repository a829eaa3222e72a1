/*
 * Runs as a chain of sequences: the first frame starts the feed's download, its parsed entries
 * fill moreGames1, and then one sequence per entry fetches that entry's icon. An entry's index in
 * moreGames1 is also the slot number given to moregameCtrl, so the list has to be filled before
 * the icon downloads start.
 */
#include "game/ads/xml_loader.h"

#include "engine/core/registry_impl.h"
#include "game/ads/feed_download.h"
#include "game/ads/more_game_control.h"

namespace game {

using namespace engine;

void XMLLoader::describe(TypeBuilder<XMLLoader>& t) {
  t.field("moregameCtrl", &XMLLoader::moregameCtrl)
      .field("urlXML1", &XMLLoader::urlXML1)
      .field("timeoutSeconds", &XMLLoader::timeoutSeconds)
      .method("DownloadAndSaveXML1", &XMLLoader::DownloadAndSaveXML1)
      .method("LoadSmallSprs", &XMLLoader::LoadSmallSprs);
}
ENGINE_REGISTER(XMLLoader)

void XMLLoader::onFirstFrame() {
  urlXML1 = kFeedAddress;
  startSequence(DownloadAndSaveXML1(), "DownloadAndSaveXML1");
}

Sequence XMLLoader::DownloadAndSaveXML1() {
  net::DownloadRef feed = net::downloadText(urlXML1, promo::downloadOptions(timeoutSeconds));
  co_await waitFor(feed);
  std::optional<promo::FeedEntries> read = promo::readFeed(*feed, promo::kSecondFeedFields, kFeedAddress);
  // An unreadable feed ends the chain here, with no entry added and no icon asked for.
  if (!read) co_return;
  // Fields by position: name, icon, store link.
  for (std::vector<std::string>& f : read->entries) moreGames1.emplace_back(f[0], f[1], f[2]);
  LoadSmallSprs();
}

void XMLLoader::LoadSmallSprs() {
  for (int i = 0; i < static_cast<int>(moreGames1.size()); ++i)
    startSequence(GetSmallSpr(i, moreGames1[i].img), "GetSmallSpr");
}

// id and url live in the coroutine's own frame, so several downloads wait side by side without
// mixing up their slots.
Sequence XMLLoader::GetSmallSpr(int id, std::string url) {
  net::DownloadRef picture = net::downloadImage(std::move(url), promo::downloadOptions(timeoutSeconds));
  co_await waitFor(picture);
  if (SpriteRef sprite = promo::readPicture(*picture)) moregameCtrl->LoadSmallSpr(id, std::move(sprite));
}

}  // namespace game
