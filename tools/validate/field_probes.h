#pragma once
// Field probes: reading a component's reference fields by name. The type registry can fill a
// field from scene data but offers no way to read one back, so the validator keeps one small
// reader per field its rules name (field_probes.cpp). A rule naming a field without a probe is a
// rules error that says where to add it. Main thread; the values are transient (handles and
// names as they stand now).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace validate {

// One reference as it stands: set or empty, a label for messages (an object's path, a
// sprite's name) and, for object and component references, the object it points at.
struct FieldEntry {
  bool set = false;
  std::string label;
  engine::SceneObject object;
};

// A field's value: one entry for a single reference, one per element for a list.
struct FieldValue {
  bool list = false;
  std::vector<FieldEntry> entries;
};

using FieldProbe = std::function<FieldValue(const engine::Component&)>;

// The reader of `type`.`field`, or nullptr when the validator has none.
const FieldProbe* findFieldProbe(std::string_view type, std::string_view field);

}  // namespace validate
