/*
 * Runs the two-page icon screen: isRightGroupVisible records the current page and decides which
 * switch is accepted, while arriving icons are placed by index. Icon slots, loading markers and
 * store links are matched by index alone, so smallImgs, loadObjs and the loader's moreGames1 must
 * keep the same order. Paging touches only the strip and the dot, so an icon can land while its
 * page is off screen.
 */
#include "game/ads/more_game_control.h"

#include "engine/core/registry_impl.h"
#include "game/ads/button_click.h"
#include "game/fx/extension_methods.h"
#include "game/shell/grown_up_gate.h"

namespace game {

using namespace engine;

namespace {

// An empty slot may be drawn see-through in the scene (a bare image is a plain rectangle); the
// picture that lands in it shows at full opacity.
void showPicture(Image& slot, SpriteRef spr) {
  slot.setSprite(std::move(spr));
  slot.setAlpha(1);
}

}  // namespace

void MoreGameControl::describe(TypeBuilder<MoreGameControl>& t) {
  t.field("xmlldr", &MoreGameControl::xmlldr)
      .field("content", &MoreGameControl::content)
      .field("startPos", &MoreGameControl::startPos)
      .field("endPos", &MoreGameControl::endPos)
      .field("dot", &MoreGameControl::dot)
      .field("myScrollBar", &MoreGameControl::myScrollBar)
      .field("bigImgs", &MoreGameControl::bigImgs)
      .field("smallImgs", &MoreGameControl::smallImgs)
      .field("loadObjs", &MoreGameControl::loadObjs)
      .field("dotSprs", &MoreGameControl::dotSprs)
      .field("isRightGroupVisible", &MoreGameControl::isRightGroupVisible)
      .field("contentStartPos", &MoreGameControl::contentStartPos)
      .method("ShowRightGroup", &MoreGameControl::ShowRightGroup)
      .method("ShowLeftGroup", &MoreGameControl::ShowLeftGroup)
      .method("ShowMoreGame", &MoreGameControl::ShowMoreGame)
      .method("InitMyScrollBar", &MoreGameControl::InitMyScrollBar);
}
ENGINE_REGISTER(MoreGameControl)

void MoreGameControl::onFirstFrame() {
  if (!dotSprs.empty()) ExtensionMethods::ChangSprite(dot, dotSprs[0]);
}

void MoreGameControl::ShowRightGroup() {
  // A press for the page already shown is dropped before the click plays; otherwise the slide
  // would run again from startPos.
  if (isRightGroupVisible) return;
  playButtonClick();
  isRightGroupVisible = true;
  // With fewer than two sprites the dot keeps its look, and the strip still slides.
  if (dotSprs.size() > 1) ExtensionMethods::ChangSprite(dot, dotSprs[1]);
  ExtensionMethods::moveTo(content, startPos, endPos, kSlideSeconds);
}

void MoreGameControl::ShowLeftGroup() {
  if (!isRightGroupVisible) return;
  playButtonClick();
  isRightGroupVisible = false;
  if (!dotSprs.empty()) ExtensionMethods::ChangSprite(dot, dotSprs[0]);
  ExtensionMethods::moveTo(content, endPos, startPos, kSlideSeconds);
}

void MoreGameControl::ShowMoreGame(int n) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index. With 6
  // entries, n from 0 to 5 passes; an empty list rejects every n.
  if (!xmlldr || n < 0 || n >= static_cast<int>(xmlldr->moreGames1.size())) return;
  GrownUpGate::askToOpen(xmlldr->moreGames1[static_cast<std::size_t>(n)].link);
}

void MoreGameControl::LoadSmallSpr(int id, SpriteRef spr) {
  if (id < 0 || id >= static_cast<int>(smallImgs.size())) return;
  showPicture(*smallImgs[static_cast<std::size_t>(id)], std::move(spr));
  // The marker list may be shorter than smallImgs or hold empty entries; the picture is shown
  // either way.
  if (id < static_cast<int>(loadObjs.size()) && loadObjs[static_cast<std::size_t>(id)])
    loadObjs[static_cast<std::size_t>(id)].setActive(false);
}

void MoreGameControl::LoadBigSpr(int id, SpriteRef spr) {
  // Follows the same bounds rule as LoadSmallSpr, but hides no marker.
  if (id < 0 || id >= static_cast<int>(bigImgs.size())) return;
  showPicture(*bigImgs[static_cast<std::size_t>(id)], std::move(spr));
}

void MoreGameControl::InitMyScrollBar() {
  if (myScrollBar) myScrollBar->setValue(0);
}

}  // namespace game
