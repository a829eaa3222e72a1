/*
 * Turns scene JSON into a checked plan that the engine can instantiate later. Files and in-memory
 * text meet in prepareSceneFromText, which reads the plan and then checks its cameras; an error
 * there returns null before an engine is involved. loadSceneFromText prepares first, then offers
 * the result to the engine's JsonSceneSource and starts an ordinary load, which collects the offer
 * through prepare().
 */
#include "engine/scene/scene_loader.h"

#include <functional>
#include <limits>

#include "engine/platform/log.h"
#include "engine/scene/scene_plan.h"
#include "engine/scene/scene_reader.h"

namespace engine {

namespace {

class PreparedJsonScene final : public PreparedScene {
 public:
  explicit PreparedJsonScene(scene_detail::PlanSet set) : set_(std::move(set)) {}
  // buildPlans moves the components out of the set and marks it built, so a second call would
  // create nothing.
  void instantiate(Engine& engine) override { scene_detail::buildPlans(engine, set_, true); }

 private:
  scene_detail::PlanSet set_;
};

// Scene names become file names: keep them inside the scenes folder.
bool validSceneName(std::string_view name) {
  // "Caves/Lower" passes, while "/Lower", "../Lower" and an empty name do not. Any ".." is
  // refused, even inside a name such as "a..b".
  return !name.empty() && name.front() != '/' && name.find("..") == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

// A camera's orthographic size divides every screen-to-world conversion: it must be a positive,
// finite number of world units. Returns the error line for the first camera that breaks this.
std::string checkCameras(const scene_detail::PlanSet& set) {
  // Held in a std::function so that the lambda can call itself for child nodes. An empty string
  // means no mistake was found.
  std::function<std::string(const scene_detail::PlanNode&)> visit = [&](const scene_detail::PlanNode& node) {
    for (const scene_detail::PlanComponent& c : node.components) {
      if (c.type->name != "Camera") continue;
      for (const scene_detail::FieldSource& f : c.fields) {
        if (f.name != "orthographicSize" || !f.value) continue;
        // A value that is not a number counts as 0 and so fails the test below with the same
        // message.
        const double size = f.value->is_number() ? f.value->get<double>() : 0.0;
        // Written as a negated range so that NaN fails too. The upper limit is that of float: 1e39
        // is a finite double but is refused.
        if (!(size > 0 && size <= std::numeric_limits<float>::max()))
          return f.site.file() + ": " + f.site.pointer() + ": expected a positive orthographic size, got " +
                 f.value->dump().substr(0, 40) + (f.scope ? f.scope->via : std::string());
      }
    }
    for (const auto& child : node.children)
      if (std::string line = visit(*child); !line.empty()) return line;
    return std::string();
  };
  for (const auto& plan : set.plans)
    for (const auto& root : plan->roots)
      if (std::string line = visit(*root); !line.empty()) return line;
  return {};
}

}  // namespace

std::string contentDirOf(const Engine& engine) {
  return engine.options().contentDir.empty() ? std::string("content") : engine.options().contentDir;
}

JsonSceneSource::JsonSceneSource(std::string contentDir) : contentDir_(std::move(contentDir)) {}

void JsonSceneSource::offer(std::string sceneName, std::unique_ptr<PreparedScene> scene) {
  offeredName_ = std::move(sceneName);
  offered_ = std::move(scene);
}

std::unique_ptr<PreparedScene> JsonSceneSource::prepare(std::string_view sceneName, std::string& error) {
  // Moving the pointer out leaves offered_ null, so an offer serves one load. It comes before the
  // name check because an offered scene needs no file, and its name need not be a valid one.
  if (offered_ && offeredName_ == sceneName) return std::move(offered_);
  if (!validSceneName(sceneName)) {
    error = "not a scene name: ";
    error += sceneName;
    return nullptr;
  }
  const std::string file = contentDir_ + "/scenes/" + std::string(sceneName) + ".json";
  std::string text, problem;
  if (!scene_detail::readTextFile(file, text, problem)) {
    error = file + ": " + problem;
    return nullptr;
  }
  return prepareSceneFromText(text, file, contentDir_, error);
}

std::unique_ptr<PreparedScene> prepareSceneFromText(std::string_view jsonText, std::string sourceName,
                                                    std::string contentDir, std::string& error) {
  scene_detail::SceneReader reader(std::move(contentDir));
  if (!reader.readScene(jsonText, sourceName)) {
    error = reader.errorLine();
    return nullptr;
  }
  // The assignment is intended: it stores the camera error for the caller and tests it in one
  // step.
  if (error = checkCameras(reader.result()); !error.empty()) return nullptr;
  return std::make_unique<PreparedJsonScene>(std::move(reader.result()));
}

bool loadSceneFromText(Engine& engine, std::string_view jsonText, std::string sceneName, std::string contentDir) {
  const std::string dir = contentDir.empty() ? contentDirOf(engine) : contentDir;
  std::string error;
  auto prepared = prepareSceneFromText(jsonText, sceneName, dir, error);
  if (!prepared) {
    log::error("scene " + sceneName + " not loaded: " + error);
    return false;
  }
  auto* source = dynamic_cast<JsonSceneSource*>(engine.sceneSource());
  if (!source) {
    if (engine.sceneSource()) {
      log::error("scene " + sceneName + " not loaded: the engine reads its scenes from another kind of source");
      return false;
    }
    // Reached only when the engine has no source at all, so no existing source is replaced.
    engine.setSceneSource(std::make_unique<JsonSceneSource>(dir));
    source = static_cast<JsonSceneSource*>(engine.sceneSource());
  }
  // Through the engine's own load, so unloading, kept objects and systems behave as for a file.
  source->offer(sceneName, std::move(prepared));
  // The name must equal the offered one, because prepare() compares them and would otherwise go
  // looking for a file.
  return engine.loadSceneNow(sceneName);
}

}  // namespace engine
