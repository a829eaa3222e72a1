#pragma once
// Everything the game keeps between launches lives in the persistent store (engine::store()):
// this header names each entry's key, its value type and what a read gives while the key is
// absent. Features read and write the store directly with these names, e.g.
//   engine::store().getInt(progress::kTotalCoin.name, progress::kTotalCoin.defaultValue)
// Besides these fixed keys there is one flag per room, under the room's scene name
// (scene_names.h), and one per portrait piece, under the piece's name. They share one flat name
// space, so no piece may be named like a room or like a key below.
// The game never deletes a key, never writes text and never flushes by hand: the store keeps
// its entries on its own.

namespace game::progress {

// A key and the value a read returns while it is absent.
template <class T>
struct Key {
  const char* name;
  T defaultValue;
};

// Integer flags are written as this and count as set only when they read exactly this.
inline constexpr int kFlagSet = 1;

// Coin total; the HUD's coin award adds 10.
inline constexpr Key<int> kTotalCoin{"TotalCoin", 0};
// Carried-over play time in seconds, added to the current scene's own time by the HUD timer.
// Always overwritten, never accumulated.
inline constexpr Key<float> kCarriedTime{"s", 0.0f};
// Rooms whose portrait search is complete; grows by one per completed search.
inline constexpr Key<int> kSliderVal{"SliderVal", 0};
// A room was entered at least once (written by every room start; nothing reads it).
inline constexpr Key<int> kRoomEntered{"a", 0};
// Eye-set index; nothing writes it, so it reads 0.
inline constexpr Key<int> kGrade{"Grade", 0};
// Music and effects volume, 0 to 1.
inline constexpr Key<float> kBGMVolume{"BGMVolume", 1.0f};
inline constexpr Key<float> kSoundVolume{"SoundVolume", 1.0f};
// Switches, 1 on and 0 off.
inline constexpr Key<int> kVibrate{"Vibrate", 1};
inline constexpr Key<int> kMiniTutor{"MiniTutor", 1};
// The per-room flag ("Terrace" ...) and the per-piece flags read 0 while absent.
inline constexpr int kRoomFlagDefault = 0;
inline constexpr int kPieceFlagDefault = 0;

}  // namespace game::progress
