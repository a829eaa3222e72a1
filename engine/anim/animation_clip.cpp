/*
 * Turns JSON into immutable AnimationClip objects and caches the ones loaded by name. parseClip()
 * checks the top-level keys, then passes each curve to readTrack() and each event to readEvent(),
 * which append to the clip; finish() sorts, indexes and measures the result before it is shared.
 * The readers return false at the first mistake, and the message waits in the AnimJsonReader until
 * parseClip() copies it out. Float keys share one path, readFloatKeys(), which parseCurve() also
 * uses for curves outside a clip.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <unordered_map>

#include "engine/anim/anim_json.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"

namespace engine {

namespace {

struct PropertyName {
  const char* name;
  AnimProperty property;
};
// The names accepted in a curve's "property". Both "alpha" and "color.a" drive ColorA. "sprite" is
// not here because readTrack() handles it before the lookup.
constexpr PropertyName kProperties[] = {
    {"localPosition.x", AnimProperty::PositionX}, {"localPosition.y", AnimProperty::PositionY},
    {"localPosition.z", AnimProperty::PositionZ}, {"localRotationDegrees.x", AnimProperty::EulerX},
    {"localRotationDegrees.y", AnimProperty::EulerY}, {"localRotationDegrees.z", AnimProperty::EulerZ},
    {"localScale.x", AnimProperty::ScaleX},       {"localScale.y", AnimProperty::ScaleY},
    {"localScale.z", AnimProperty::ScaleZ},       {"color.r", AnimProperty::ColorR},
    {"color.g", AnimProperty::ColorG},            {"color.b", AnimProperty::ColorB},
    {"color.a", AnimProperty::ColorA},            {"alpha", AnimProperty::ColorA},
    {"active", AnimProperty::Active},
};

// An unknown word returns false and leaves `out` as it was.
bool parseMode(std::string_view s, KeyMode& out) {
  if (s == "linear") out = KeyMode::Linear;
  else if (s == "smooth") out = KeyMode::Smooth;
  else if (s == "constant") out = KeyMode::Constant;
  else return false;
  return true;
}

// One key: [t, v], [t, v, mode] or {"time", "value", "mode"}. Leaves the value json in `value`.
bool readKey(AnimJsonReader& r, const nlohmann::json& j, const std::string& at, float& time,
             const nlohmann::json*& value, KeyMode& mode) {
  // A missing mode leaves m null and `mode` untouched, so the default that the caller put there
  // stands. `value` ends up pointing into j and is valid only as long as j is.
  const nlohmann::json* t = nullptr;
  const nlohmann::json* m = nullptr;
  if (j.is_array()) {
    if (j.size() < 2 || j.size() > 3) return r.fail(at, "expected [time, value] or [time, value, mode]");
    t = &j[0];
    value = &j[1];
    if (j.size() == 3) m = &j[2];
  } else if (j.is_object()) {
    if (!r.onlyKeys(j, at, {"time", "value", "mode"})) return false;
    // Checked before the lookups below, because operator[] on a const JSON object must not be
    // given a missing key.
    if (!j.contains("time") || !j.contains("value")) return r.fail(at, "a key needs \"time\" and \"value\"");
    t = &j["time"];
    value = &j["value"];
    if (j.contains("mode")) m = &j["mode"];
  } else {
    return r.fail(at, "expected a key: [time, value] or {\"time\": t, \"value\": v}");
  }
  // The sign is tested on the double, before the time is narrowed to float.
  if (!t->is_number() || t->get<double>() < 0) return r.fail(at + "/0", "expected a time in seconds (0 or more)");
  time = t->get<float>();
  if (m && !(m->is_string() && parseMode(m->get<std::string>(), mode)))
    return r.fail(at + "/mode", "expected \"linear\", \"smooth\" or \"constant\"");
  return true;
}

// Float keys; `step` curves (active) take true/false too and are always constant.
bool readFloatKeys(AnimJsonReader& r, const nlohmann::json& keys, const std::string& at, KeyMode defaultMode,
                   bool step, Curve& out) {
  // Collected apart from `out`, which is assigned only once every key has been read; a failure
  // leaves it unchanged.
  std::vector<Keyframe> frames;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string kat = at + "/" + std::to_string(i);
    Keyframe k;
    k.mode = defaultMode;
    const nlohmann::json* value = nullptr;
    if (!readKey(r, keys[i], kat, k.time, value, k.mode)) return false;
    // With step set, [0.5, true] becomes value 1 at 0.5 s. Without it a boolean fails the number
    // test below and is reported.
    if (value->is_boolean() && step) k.value = value->get<bool>() ? 1.0f : 0.0f;
    else if (value->is_number()) k.value = value->get<float>();
    else return r.fail(kat, step ? "expected true, false or a number" : "expected a number as the key's value");
    if (step) k.mode = KeyMode::Constant;  // an object is either active or not
    frames.push_back(k);
  }
  out = Curve(std::move(frames));
  return true;
}

bool readTrack(AnimJsonReader& r, const nlohmann::json& j, const std::string& at, AnimationClip& clip) {
  if (!j.is_object()) return r.fail(at, "expected a curve object");
  if (!r.onlyKeys(j, at, {"path", "property", "interpolation", "keys"})) return false;
  std::string path;
  if (j.contains("path")) {
    if (!j["path"].is_string()) return r.fail(at + "/path", "expected a string (\"\" = the animated object)");
    path = j["path"].get<std::string>();
  }
  if (!j.contains("property") || !j["property"].is_string())
    return r.fail(at + "/property", "expected a property name such as \"localPosition.x\"");
  const std::string prop = j["property"].get<std::string>();
  // Applies to keys that name no mode of their own: with "interpolation": "smooth", the key [0, 1]
  // is smooth while [0, 1, "linear"] stays linear.
  KeyMode defaultMode = KeyMode::Linear;
  if (j.contains("interpolation") &&
      !(j["interpolation"].is_string() && parseMode(j["interpolation"].get<std::string>(), defaultMode)))
    return r.fail(at + "/interpolation", "expected \"linear\", \"smooth\" or \"constant\"");
  if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
    return r.fail(at + "/keys", "expected a non-empty array of keys");
  const auto& keys = j["keys"];

  // Sprite keys hold names instead of numbers, so they go to their own list of tracks and skip the
  // property table.
  if (prop == "sprite") {
    SpriteTrack track;
    track.path = path;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string kat = at + "/keys/" + std::to_string(i);
      float time = 0;
      const nlohmann::json* value = nullptr;
      // readKey() needs somewhere to put a mode. It is checked for spelling but not stored, since
      // sprites change in steps.
      KeyMode mode = KeyMode::Constant;
      if (!readKey(r, keys[i], kat, time, value, mode)) return false;
      if (!value->is_string()) return r.fail(kat, "expected a sprite name as the key's value");
      track.keys.push_back({time, value->get<std::string>()});
    }
    clip.spriteTracks.push_back(std::move(track));
    return true;
  }

  auto it = std::find_if(std::begin(kProperties), std::end(kProperties),
                         [&](const PropertyName& p) { return prop == p.name; });
  if (it == std::end(kProperties))
    return r.fail(at + "/property", "unknown property \"" + prop +
                                        "\" (localPosition.x|y|z, localRotationDegrees.x|y|z, localScale.x|y|z, "
                                        "color.r|g|b|a, alpha, active, sprite)");
  PropertyTrack track;
  track.path = path;
  track.property = it->property;
  // Active is the one property read as a step curve, which admits true and false and forces every
  // key to constant.
  if (!readFloatKeys(r, keys, at + "/keys", defaultMode, track.property == AnimProperty::Active, track.curve))
    return false;
  // The track is added only after all its keys were read. Its pathIndex is not valid until
  // finish() runs.
  clip.tracks.push_back(std::move(track));
  return true;
}

bool readEvent(AnimJsonReader& r, const nlohmann::json& j, const std::string& at, AnimationClip& clip) {
  if (!j.is_object()) return r.fail(at, "expected an event {\"time\": t, \"method\": \"Name\"}");
  if (!r.onlyKeys(j, at, {"time", "method", "arg"})) return false;
  AnimationEvent e;
  if (!j.contains("time") || !j["time"].is_number() || j["time"].get<double>() < 0)
    return r.fail(at + "/time", "expected a time in seconds (0 or more)");
  e.time = j["time"].get<float>();
  if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty())
    return r.fail(at + "/method", "expected a method name");
  e.method = j["method"].get<std::string>();
  if (j.contains("arg")) {
    const auto& a = j["arg"];
    // Integers are tested before numbers in general, because is_number() is true for them too: 3
    // is stored as an int and 3.0 as a float. A null counts as no argument.
    if (a.is_boolean()) e.arg = a.get<bool>();
    else if (a.is_number_integer()) e.arg = a.get<int>();
    else if (a.is_number()) e.arg = a.get<float>();
    else if (a.is_string()) e.arg = a.get<std::string>();
    else if (!a.is_null()) return r.fail(at + "/arg", "expected an int, a float, a string or a bool");
  }
  clip.events.push_back(std::move(e));
  return true;
}

// Built on first use and shared by loadClip() and unloadClips(). It has no lock, which is why
// loading belongs to the main thread.
std::unordered_map<std::string, AnimClipRef>& clipCache() {
  static std::unordered_map<std::string, AnimClipRef> cache;
  return cache;
}

}  // namespace

int SpriteTrack::keyAt(float time) const {
  if (keys.empty()) return -1;
  // Starting at 0 makes a time before the first key show that key. With keys at 0 and 0.2, time
  // 0.1 gives 0 and time 0.2 gives 1; of several keys at the same time the last one wins.
  int found = 0;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].time <= time) found = static_cast<int>(i);
  return found;
}

void AnimationClip::finish(bool lengthGiven) {
  // A stable sort keeps events that share a time in the order they were written.
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  paths.clear();
  // Gives each distinct path one slot, in order of first use. Tracks with paths "", "Glow" and ""
  // get the indexes 0, 1 and 0, and `paths` holds two entries.
  auto indexOf = [this](const std::string& p) {
    auto it = std::find(paths.begin(), paths.end(), p);
    if (it != paths.end()) return static_cast<int>(it - paths.begin());
    paths.push_back(p);
    return static_cast<int>(paths.size()) - 1;
  };
  float last = 0;
  for (auto& t : tracks) {
    t.pathIndex = indexOf(t.path);
    last = std::max(last, t.curve.lastTime());
  }
  for (auto& s : spriteTracks) {
    std::stable_sort(s.keys.begin(), s.keys.end(), [](const SpriteKey& a, const SpriteKey& b) { return a.time < b.time; });
    s.pathIndex = indexOf(s.path);
    if (!s.keys.empty()) last = std::max(last, s.keys.back().time);
  }
  // Events count towards the length too: with the last key at 1.0 and an event at 1.5, a clip
  // without a given length lasts 1.5 s.
  for (auto& e : events) last = std::max(last, e.time);
  // A given length is kept even when it is shorter than the last key, or 0.
  if (!lengthGiven) length = last;
}

AnimClipRef parseClip(const nlohmann::json& j, std::string name, const std::string& source, std::string& error) {
  AnimJsonReader r(source);
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  bool lengthGiven = false;
  // Called after the reader has recorded an error; it copies that message to the caller. The
  // half-filled clip is dropped with its shared pointer.
  auto failed = [&]() -> AnimClipRef {
    error = r.error();
    return nullptr;
  };
  if (!j.is_object()) {
    r.fail("", "expected a clip object {\"curves\": [...], \"events\": [...]}");
    return failed();
  }
  if (!r.onlyKeys(j, "", {"name", "length", "wrap", "curves", "events"})) return failed();
  if (j.contains("name")) {
    if (!j["name"].is_string()) {
      r.fail("/name", "expected a string");
      return failed();
    }
    // The name passed in wins, so a file Hop.json that says "name": "Jump" is still known as Hop.
    // The key matters for clips parsed without a name.
    if (clip->name.empty()) clip->name = j["name"].get<std::string>();
  }
  if (j.contains("length")) {
    if (!j["length"].is_number() || j["length"].get<double>() < 0) {
      r.fail("/length", "expected a length in seconds (0 or more)");
      return failed();
    }
    clip->length = j["length"].get<float>();
    // A separate flag is needed because 0 is a valid length and cannot stand for "not given".
    lengthGiven = true;
  }
  if (j.contains("wrap")) {
    const auto& w = j["wrap"];
    const std::string s = w.is_string() ? w.get<std::string>() : "";
    if (s == "once") clip->wrap = WrapMode::Once;
    else if (s == "loop") clip->wrap = WrapMode::Loop;
    else if (s == "pingpong") clip->wrap = WrapMode::PingPong;
    else if (s == "clamp") clip->wrap = WrapMode::ClampForever;
    else {
      r.fail("/wrap", "expected \"once\", \"loop\", \"pingpong\" or \"clamp\"");
      return failed();
    }
  }
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) {
      r.fail("/curves", "expected an array of curves");
      return failed();
    }
    // Each level extends the pointer: a bad first key in the third curve is reported at
    // /curves/2/keys/0.
    for (std::size_t i = 0; i < j["curves"].size(); ++i)
      if (!readTrack(r, j["curves"][i], "/curves/" + std::to_string(i), *clip)) return failed();
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) {
      r.fail("/events", "expected an array of events");
      return failed();
    }
    for (std::size_t i = 0; i < j["events"].size(); ++i)
      if (!readEvent(r, j["events"][i], "/events/" + std::to_string(i), *clip)) return failed();
  }
  // Must come last, when all tracks and events are in place, and before the clip is returned as
  // const.
  clip->finish(lengthGiven);
  return clip;
}

AnimClipRef parseClipText(std::string_view text, std::string name, std::string& error) {
  nlohmann::json j;
  // Built before `name` is moved into parseClip() below. It labels both syntax and content errors,
  // as in "clip Hop: /wrap: ...".
  const std::string source = name.empty() ? "clip" : "clip " + name;
  if (!parseAnimJson(text, source, j, error)) return nullptr;
  return parseClip(j, std::move(name), source, error);
}

bool parseCurve(const nlohmann::json& j, const std::string& source, Curve& out, std::string& error) {
  if (j.is_number()) {
    out = Curve::constant(j.get<float>());
    return true;
  }
  AnimJsonReader r(source);
  if (!j.is_array() || j.empty()) {
    // The pointer is empty because the curve is the root of what is read here; a bad second key is
    // reported at /1.
    r.fail("", "expected a number or a non-empty array of keys [[time, value], ...]");
  } else if (readFloatKeys(r, j, "", KeyMode::Linear, false, out)) {
    return true;
  }
  error = r.error();
  return false;
}

// Only clips that parsed are cached, by full path. A failed load is tried again, and logged again,
// at the next call, so a corrected file is picked up without unloadClips().
AnimClipRef loadClip(std::string_view name) {
  return loadAnimAsset(name, "clip", clipCache(), [](const nlohmann::json& j, std::string n, const std::string& path,
                                                      std::string& error) { return parseClip(j, std::move(n), path, error); });
}

// Drops only the cache's own references. A later loadClip() reads the file again and gives a new
// object, while components keep the old one.
void unloadClips() { clipCache().clear(); }

}  // namespace engine
