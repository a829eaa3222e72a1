#pragma once
// Reading the anim module's data files (clips, animator controllers): where they live, the text
// with its size and nesting capped, and one-line errors that name the file and the JSON pointer of
// the value at fault. Internal to engine/anim and its tests.
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/platform/log.h"

namespace engine {

// Where clip and controller files live: <contentDir>/anims, with the content directory of the
// current engine, else $CASTLEBRIGHT_CONTENT, else the source tree's content folder.
std::string animsDirectory();

// Reads a whole file (at most 4 MB); false with `error` set to one line when it cannot.
bool readAnimFile(const std::string& path, std::string& text, std::string& error);

// Parses JSON with // and /* */ comments, nested at most 64 deep; false with one line in `error`
// ("<source>: line L, column C: ...") on a syntax error.
bool parseAnimJson(std::string_view text, const std::string& source, nlohmann::json& out, std::string& error);

// Collects the first content error of one read as "<source>: <pointer>: <what>".
class AnimJsonReader {
 public:
  explicit AnimJsonReader(std::string source) : source_(std::move(source)) {}
  // Records the error (the first one wins) and returns false, so callers can `return r.fail(...)`.
  bool fail(const std::string& pointer, const std::string& what);
  // False (and an error) if `j` has a key outside `allowed`: misspelt keys are mistakes.
  bool onlyKeys(const nlohmann::json& j, const std::string& pointer, std::initializer_list<const char*> allowed);
  const std::string& error() const { return error_; }

 private:
  std::string source_;
  std::string error_;
};

// Loads <animsDirectory()>/<name>.json once and keeps it in `cache` by path: `parse(json, name,
// path, error)` builds the asset (a clip, a controller). Failures log one "anim: ..." line and
// give nullptr; `kind` names the asset in the empty-name message.
template <class Ref, class Parse>
Ref loadAnimAsset(std::string_view name, const char* kind, std::unordered_map<std::string, Ref>& cache, Parse parse) {
  if (name.empty()) {
    log::error(std::string("anim: a ") + kind + " reference has an empty name");
    return nullptr;
  }
  const std::string path = animsDirectory() + "/" + std::string(name) + ".json";
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string text, error;
  nlohmann::json j;
  if (!readAnimFile(path, text, error) || !parseAnimJson(text, path, j, error)) {
    log::error("anim: " + error);
    return nullptr;
  }
  Ref asset = parse(j, std::string(name), path, error);
  if (!asset) {
    log::error("anim: " + error);
    return nullptr;
  }
  cache[path] = asset;
  return asset;
}

}  // namespace engine
