/*
 * Turns scene and prefab JSON text into checked plans, collecting error lines as it goes. Reading
 * has two phases. First the object tree is built, with prefab instances expanded in place and
 * their overrides laid on top, while components are only listed with the JSON value of each field.
 * Then finish() creates the components, loads their fields and resolves the references those
 * fields queued, which can add template plans to the list it is walking. So fields load only after
 * the overrides are in, and references resolve only once a plan's components exist. Plans, scopes
 * and documents live in one set, which keeps the raw pointers between them valid.
 */
#include "engine/scene/scene_reader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <sstream>

namespace engine::scene_detail {

using nlohmann::json;

namespace {

// "prefab" is absent because readObject() hands any value with that key to readInstance() before
// it checks keys.
const std::initializer_list<std::string_view> kObjectKeys = {"name",  "tag",  "active",     "position", "rotation",
                                                             "scale", "keep", "components", "children"};
const std::initializer_list<std::string_view> kInstanceKeys = {
    "prefab", "name", "tag", "active", "position", "rotation", "scale", "keep", "set", "components", "children"};
// No "keep" and no "children": an override changes objects the prefab already made, and only the
// instance itself can add children. checkKeys() reports either key as unknown.
const std::initializer_list<std::string_view> kSetKeys = {"path",     "name",     "tag",   "active",
                                                          "position", "rotation", "scale", "components"};

std::string joined(std::initializer_list<std::string_view> words) {
  std::string out;
  for (std::string_view w : words) {
    if (!out.empty()) out += ", ";
    out += w;
  }
  return out;
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string(...).
std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}

// Reads 2 or 3 numbers; a missing z stays at `z`.
bool readVec(const json& j, Vec3& out, float z) {
  // The elements are all checked before `out` is written, so a refused value leaves the caller's
  // vector as it was.
  if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
  for (const json& n : j)
    if (!n.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : z};
  return true;
}

// "Name[2]" is the third child called "Name"; anything else is a plain name.
struct Segment {
  // A view into the path handed to segmentOf(), so that text must outlive the segment.
  std::string_view name;
  std::size_t index = 0;
};
// The index counts from zero: "Coin[2]" has its bracket at 4, so the digits are the single
// character at 5 and the result is {"Coin", 2}. "Coin[]", "[2]" and "Coin[x]" stay plain names, so
// objects may really be called that.
Segment segmentOf(std::string_view s) {
  std::size_t open = s.rfind('[');
  if (s.size() < 4 || s.back() != ']' || open == std::string_view::npos || open == 0 || open + 2 > s.size() - 1)
    return {s, 0};
  std::size_t index = 0;
  auto digits = s.substr(open + 1, s.size() - open - 2);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  // The whole text between the brackets must be a number. "Coin[2a]" stops early and a number too
  // large for size_t gives an error code; both fall back to the plain name.
  if (ec != std::errc() || end != digits.data() + digits.size()) return {s, 0};
  return {s.substr(0, open), index};
}

// "Type#1" is the second component of that type on an object.
std::pair<std::string, std::size_t> typeAndIndex(std::string_view s) {
  // Also zero-based: "Door#1" gives {"Door", 1}, while "Door" and "Door#0" both mean the first
  // one. "Door#" and "Door#x" are kept whole as type names, which then simply fail to match.
  std::size_t hash = s.rfind('#');
  if (hash == std::string_view::npos || hash + 1 == s.size()) return {std::string(s), 0};
  std::size_t index = 0;
  auto digits = s.substr(hash + 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (ec != std::errc() || end != digits.data() + digits.size()) return {std::string(s), 0};
  return {std::string(s.substr(0, hash)), index};
}

// Matches the exact type name, not base types. `n` goes down only on a match, because && skips the
// decrement otherwise: with n = 1 the first match lowers it to 0 and the second is returned. The
// pointer is into the vector, so adding a component to the list invalidates it.
PlanComponent* nthOfType(std::vector<PlanComponent>& list, std::string_view type, std::size_t n) {
  for (PlanComponent& c : list)
    if (c.type->name == type && n-- == 0) return &c;
  return nullptr;
}

// Walks a path below `start` (or from the roots when `start` is null), one segment per name.
const PlanNode* walk(const PlanNode* start, const std::vector<std::unique_ptr<PlanNode>>& roots, std::string_view rest,
                     std::string walked, std::string& why) {
  // While `cur` is null the search is among the roots, afterwards among the children of the last
  // match. For "Room/Door[1]" from a null start, "Room" is found in `roots`, then the second child
  // named "Door" below it. With a start node and an empty path, the start node itself is the
  // answer.
  const PlanNode* cur = start;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // Empty segments are skipped, so "A//B" equals "A/B". findPath() relies on this: it turns
    // "./Gun" into "/Gun" and passes that on.
    if (part.empty()) continue;
    Segment seg = segmentOf(part);
    const auto& list = cur ? cur->children : roots;
    const PlanNode* match = nullptr;
    // Counts down on nodes with the right name only, so siblings with other names do not shift the
    // index.
    std::size_t left = seg.index;
    for (const auto& n : list)
      if (n->name == seg.name && left-- == 0) {
        match = n.get();
        break;
      }
    if (!match) {
      why = cur ? inQuotes(walked) + " has no child " + inQuotes(part) : "there is no root object " + inQuotes(part);
      return nullptr;
    }
    cur = match;
    if (!walked.empty()) walked += '/';
    walked += part;
  }
  // Reached with a null `cur` only when there was no start node and the path was empty or nothing
  // but slashes.
  if (!cur) why = "the path is empty";
  return cur;
}

// Finds `target` inside `node`, giving its JSON pointer below `node` and its parent value.
bool locate(const json& node, const json* target, std::string& pointer, const json*& parent) {
  // Compares addresses, not values, so two equal strings in one list are told apart. It follows
  // that `target` must be the element inside this very document; a copy is not found.
  if (&node == target) return true;
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      std::size_t mark = pointer.size();
      Site::appendKey(pointer, it.key());
      if (locate(it.value(), target, pointer, parent)) {
        // The innermost caller sets the parent first and the outer ones see it already set, so it
        // ends up as the direct container. It stays null when the target is `node` itself.
        if (!parent) parent = &node;
        return true;
      }
      // Takes the failed branch's text off again, so the pointer holds only the path that led to
      // the target.
      pointer.resize(mark);
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      std::size_t mark = pointer.size();
      pointer += "/" + std::to_string(i);
      if (locate(node[i], target, pointer, parent)) {
        if (!parent) parent = &node;
        return true;
      }
      pointer.resize(mark);
    }
  }
  return false;
}

// The line and column (1-based) of a byte offset.
std::pair<int, int> lineAndColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return {line, static_cast<int>(offset - lineStart) + 1};
}

// Finds where nesting first goes deeper than `limit`, before the parser sees it; npos if never.
// Strings and both kinds of comment are skipped, as the parser skips them.
std::size_t tooDeepAt(std::string_view t, int limit) {
  // Returns the offset of the bracket that opens one level too many: with a limit of 2, "[[["
  // gives 2. The bound matters beyond parsing, since locate() recurses once per level of a value.
  // Unbalanced brackets are not reported here; the parser does that.
  enum { Plain, String, Escape, LineComment, BlockComment } state = Plain;
  int depth = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    char next = i + 1 < t.size() ? t[i + 1] : '\0';
    switch (state) {
      case Plain:
        if (c == '"')
          state = String;
        else if (c == '/' && next == '/')
          state = LineComment, ++i;
        else if (c == '/' && next == '*')
          state = BlockComment, ++i;
        else if (c == '[' || c == '{') {
          if (++depth > limit) return i;
        } else if (c == ']' || c == '}')
          --depth;
        break;
      case String:
        if (c == '\\')
          state = Escape;
        else if (c == '"')
          state = Plain;
        break;
      case Escape:
        state = String;
        break;
      case LineComment:
        if (c == '\n') state = Plain;
        break;
      case BlockComment:
        if (c == '*' && next == '/') state = Plain, ++i;
        break;
    }
  }
  return std::string_view::npos;
}

// prefabFile() pastes the name straight into a path, so a leading slash and ".." anywhere are
// refused: "enemies/slime" passes, "../slime" and even "a..b" do not. Backslashes and colons fail
// the character test.
bool validPrefabName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // The cast is needed because isalnum() is undefined for negative values, which bytes above 127
    // have where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == ' ' || c == '.';
  });
}

// Begins with a space so that it can be appended directly to an error message.
std::string fieldList(const TypeInfo& t) {
  if (t.fields.empty()) return " (it has no fields)";
  std::string out = " (fields: ";
  for (std::size_t i = 0; i < t.fields.size(); ++i) out += (i ? ", " : "") + t.fields[i].name;
  return out + ")";
}

std::string methodList(const TypeInfo& t) {
  if (t.methods.empty()) return " (it has no methods)";
  std::string out = " (methods: ";
  for (std::size_t i = 0; i < t.methods.size(); ++i) out += (i ? ", " : "") + t.methods[i].name;
  return out + ")";
}

// Whether a binding's written argument converts to what the method takes, by the rules the call
// itself applies (registry.cpp).
bool argFits(ArgKind wanted, const json& a) {
  // The integer test must come before is_number(), which is true for integers too. Whatever is not
  // a boolean, number or string, null and arrays included, counts as Object.
  ArgKind given = a.is_boolean()          ? ArgKind::Bool
                  : a.is_number_integer() ? ArgKind::Int
                  : a.is_number()         ? ArgKind::Float
                  : a.is_string()         ? ArgKind::Text
                                          : ArgKind::Object;
  // The conversions do not run both ways: 2.5 fits Int but not Text or Bool, and true fits Int but
  // not Float.
  switch (wanted) {
    case ArgKind::None:
      return true;  // the argument is not passed
    case ArgKind::Int:
      return given == ArgKind::Int || given == ArgKind::Float || given == ArgKind::Bool;
    case ArgKind::Float:
      return given == ArgKind::Float || given == ArgKind::Int;
    case ArgKind::Bool:
      return given == ArgKind::Bool || given == ArgKind::Int;
    case ArgKind::Text:
      return given == ArgKind::Text || given == ArgKind::Int;
    case ArgKind::Object:
      return given == ArgKind::Object;
  }
  return false;
}

}  // namespace

// What the registry's field codecs see while one field value is read.
class FieldContext final : public LoadContext {
 public:
  // Keeps references only, so it must not outlive the load call it is made for; loadFields() makes
  // a fresh one on the stack for each field.
  FieldContext(SceneReader& reader, Plan& plan, const FieldSource& source)
      : reader_(reader), plan_(plan), source_(source) {}

  void error(const std::string& expected) override {
    reader_.error(source_.site, "expected " + expected, source_.scope);
  }
  // The setter is only stored here. No object exists yet that could be passed to it.
  void deferObject(const json& value, std::function<void(SceneObject)> assign) override {
    add(value).assign = std::move(assign);
  }
  void deferComponent(const json& value, std::string wantedType, std::function<bool(Component*)> accept) override {
    // The reference points into plan_.deferred and is good only until the next entry is added, so
    // the entry is completed at once.
    Deferred& d = add(value);
    d.wantsComponent = true;
    d.wantedType = std::move(wantedType);
    d.accept = std::move(accept);
  }

 private:
  // `value` should be the element of the field's own JSON, not a copy, because locate() searches
  // by address. For an "onClick" field holding [{"object": "Door", "method": "open"}], the string
  // "Door" is found at "/0/object", which is added to the field's site. If it is not found, the
  // error site stays that of the whole field and no binding is noted.
  Deferred& add(const json& value) {
    Deferred d;
    d.value = value;
    d.scope = source_.scope;
    d.site = source_.site;
    // Point the error line at the reference itself, deep inside a list or binding if need be, and
    // notice when it is the target of a binding so the method can be checked too.
    std::string suffix;
    const json* parent = nullptr;
    if (locate(*source_.value, &value, suffix, parent)) {
      d.site = d.site.plus(std::move(suffix));
      // A binding is recognised by shape: this value sits under "object", next to a string
      // "method". checkBinding() relies on that string being there.
      if (parent && parent->is_object()) {
        auto object = parent->find("object");
        auto method = parent->find("method");
        if (object != parent->end() && &*object == &value && method != parent->end() && method->is_string())
          d.binding = parent;
      }
    }
    plan_.deferred.push_back(std::move(d));
    return plan_.deferred.back();
  }

  SceneReader& reader_;
  Plan& plan_;
  const FieldSource& source_;
};

// `text` is set only on success; otherwise `problem` holds the reason, without the path, for the
// caller to build an error line from.
bool readTextFile(const std::string& path, std::string& text, std::string& problem) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    problem = "there is no such file";
    return false;
  }
  // Checked before reading, so a huge file is refused without being read into memory.
  auto size = std::filesystem::file_size(path, ec);
  // `ec` now tells how file_size() went. A failure there is not reported yet but is caught by the
  // check after reading.
  if (!ec && size > kMaxFileBytes) {
    problem = "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets the fail bit on `out`, not on `in`, so it passes as empty text and is
  // reported by the parser instead.
  if (ec || !in) {
    problem = "cannot read the file";
    return false;
  }
  text = out.str();
  return true;
}

SceneReader::SceneReader(std::string contentDir) : contentDir_(std::move(contentDir)) {}

// The result is also the prefab's identity: the parse cache, templatesAsked_ and Plan::templateKey
// use this string as their key. With the content directory "content", "enemies/slime" becomes
// "content/prefabs/enemies/slime.json".
std::string SceneReader::prefabFile(std::string_view name) const {
  return (contentDir_.empty() ? std::string() : contentDir_ + "/") + "prefabs/" + std::string(name) + ".json";
}

// Only records the line, so callers go on and later mistakes are reported in the same run. A line
// reads like "room.json: /objects/0/name: expected a non-empty string", followed by the scope's
// note on where the prefab was used. The pointer is left out for the top of a file.
void SceneReader::error(const Site& site, const std::string& message, const Scope* scope) {
  std::string line = site.file() + ": ";
  if (const std::string pointer = site.pointer(); !pointer.empty()) line += pointer + ": ";
  line += message;
  if (scope) line += scope->via;
  errors_.push_back(std::move(line));
}

// Shows the first error and counts the rest: three errors give the first line with " (and 2 more
// errors)".
std::string SceneReader::errorLine() const {
  if (errors_.empty()) return {};
  std::string line = errors_.front();
  if (errors_.size() == 2)
    line += " (and 1 more error)";
  else if (errors_.size() > 2)
    line += " (and " + std::to_string(errors_.size() - 1) + " more errors)";
  return line;
}

// Nodes, fields and references hold raw Scope pointers, so each scope has its own allocation that
// does not move when the list grows. `root` is null at first; prefab readers fill it in once the
// root node exists.
Scope* SceneReader::newScope(std::string file, std::string via) {
  set_.scopes.push_back(std::make_unique<Scope>(Scope{nullptr, std::move(file), std::move(via)}));
  return set_.scopes.back().get();
}

// ---- documents ----------------------------------------------------------------------------------

const json* SceneReader::parse(std::string_view text, const std::string& file) {
  // Each way of returning null has recorded exactly one error first. prefabBody() depends on this
  // when it adds to the last error line.
  const Site top{file, ""};
  if (text.size() > kMaxFileBytes) {
    error(top, "the file is larger than " + std::to_string(kMaxFileBytes >> 20) + " MB");
    return nullptr;
  }
  if (std::size_t at = tooDeepAt(text, kMaxJsonDepth); at != std::string_view::npos) {
    auto [line, column] = lineAndColumn(text, at);
    error(top, "line " + std::to_string(line) + ", column " + std::to_string(column) + ": nested deeper than " +
                   std::to_string(kMaxJsonDepth) + " levels");
    return nullptr;
  }
  try {
    // The last two arguments make the parser throw on errors and skip comments, which is why
    // tooDeepAt() skips them as well.
    auto doc = std::make_unique<json>(json::parse(text.data(), text.data() + text.size(), nullptr, true, true));
    set_.documents.push_back(std::move(doc));
    return set_.documents.back().get();
  } catch (const json::parse_error& e) {
    // The exception counts bytes from 1, with 0 for an unknown position, while lineAndColumn()
    // takes an offset from 0.
    auto [line, column] = lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    // Keep the parser's own words ("syntax error while parsing ... - unexpected ','"), not its
    // numbered prefix or its own position, which counts differently.
    std::string what = e.what();
    std::size_t from = what.find("parse error");
    from = from == std::string::npos ? std::string::npos : what.find(": ", from);
    std::string words = from == std::string::npos ? what : what.substr(from + 2);
    error(top, "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + words);
  } catch (const json::out_of_range& e) {
    // A number beyond every type ("1e999"): the parser's words without its numbered prefix.
    std::string what = e.what();
    const std::size_t from = what.find("] ");
    // The parser's message repeats the number as written, which can be very long, so it is cut at
    // 120 characters.
    error(top, (from == std::string::npos ? what : what.substr(from + 2)).substr(0, 120));
  }
  return nullptr;
}

namespace {
// Prefab files parsed before, by path, with the text each was parsed from: every room uses the
// same few prefabs, so later scene loads read them but do not parse them again (a file whose
// text changed is parsed anew). Scenes may be read off the main thread.
struct ParsedPrefab {
  // The full text is compared rather than a time stamp, so an entry is reused only for identical
  // content.
  std::string text;
  std::shared_ptr<const json> doc;
};
// A function-local static is created on first use, and C++ makes that creation thread-safe.
std::mutex& parsedPrefabsMutex() {
  static std::mutex m;
  return m;
}
// Use only while holding parsedPrefabsMutex(), as parsePrefab() does in both places.
std::unordered_map<std::string, ParsedPrefab>& parsedPrefabs() {
  static std::unordered_map<std::string, ParsedPrefab> cache;
  return cache;
}
}  // namespace

// The lock is not held while parsing, so two threads may parse the same file at once; the later
// one replaces the cache entry. The replaced document lives on through the shared pointer in each
// set that took it.
const json* SceneReader::parsePrefab(std::string text, const std::string& file) {
  {
    std::lock_guard lock(parsedPrefabsMutex());
    if (auto it = parsedPrefabs().find(file); it != parsedPrefabs().end() && it->second.text == text) {
      set_.documents.push_back(it->second.doc);
      return set_.documents.back().get();
    }
  }
  const json* doc = parse(text, file);
  if (doc) {
    std::lock_guard lock(parsedPrefabsMutex());
    // On success parse() has just put the document at the back of the list, so this shares it with
    // the cache. Failed text is not cached.
    parsedPrefabs()[file] = ParsedPrefab{std::move(text), set_.documents.back()};
  }
  return doc;
}

// Returns the value under "object" in the prefab's file, or null after an error. The pointer stays
// valid because the document is kept in set_.documents.
const json* SceneReader::prefabBody(const std::string& name, const Site& site, const Scope* scope) {
  if (!validPrefabName(name)) {
    error(site, "expected a prefab name (letters, digits, _ - . / and spaces), got " + inQuotes(name), scope);
    return nullptr;
  }
  if (auto it = prefabBodies_.find(name); it != prefabBodies_.end()) return it->second;
  // The null is recorded before the file is opened, so each early return below leaves it behind.
  // Later uses of a broken prefab then return null without a new error: forty instances of a
  // missing file give one line. Those callers need no message of their own, since the first error
  // already fails the read.
  const json*& body = prefabBodies_[name];
  body = nullptr;
  const std::string file = prefabFile(name);
  // A template asked for by name has no place of use, so errors are put at the prefab file and the
  // "used at" note is dropped.
  const Site where = site.file().empty() ? Site{file, ""} : site;
  const std::string via = site.file().empty() ? "" : " (used at " + site.file() + ": " + site.pointer() + ")";
  std::string text, problem;
  if (!readTextFile(file, text, problem)) {
    if (!std::filesystem::exists(file))
      error(where, "unknown prefab " + inQuotes(name) + ": there is no file " + file, scope);
    else
      error({file, ""}, problem + via);
    return nullptr;
  }
  const json* doc = parsePrefab(std::move(text), file);
  if (!doc) {
    errors_.back() += via;
    return nullptr;
  }
  auto object = doc->is_object() ? doc->find("object") : doc->end();
  // "object" must be the only key in the file, hence the size check.
  if (!doc->is_object() || object == doc->end() || !object->is_object() || doc->size() != 1) {
    error({file, ""}, "expected {\"object\": { ...one object... }}" + via);
    return nullptr;
  }
  body = &*object;
  return body;
}

// ---- objects ------------------------------------------------------------------------------------

namespace {
// Unknown keys are reported but do not stop the object from being read. Reporting goes through a
// callable because this helper stands outside the reader and has no scope to pass.
template <class Report>
void checkKeys(const json& j, const Site& site, std::initializer_list<std::string_view> allowed, Report report,
               const char* what) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      report(site.at(it.key()), "unknown key " + inQuotes(it.key()) + "; " + what + " takes " + joined(allowed));
}
}  // namespace

// Returns null when no node can be made. An object with a bad or missing name still gives a node,
// with an empty name, so that mistakes further down are found too. A prefab body can itself be an
// instance, since the body is read through here as well.
std::unique_ptr<PlanNode> SceneReader::readObject(const json& j, const Site& site, const Scope* scope, PlanNode* parent,
                                                  int prefabDepth) {
  if (!j.is_object()) {
    error(site, "expected an object {\"name\": ...} or a prefab instance {\"prefab\": ...}", scope);
    return nullptr;
  }
  if (j.contains("prefab")) return readInstance(j, site, scope, parent, prefabDepth);
  // The count runs over the reader's whole life, expanded prefabs and templates included. It keeps
  // rising past the limit, so the error appears once, at kMaxObjects + 1, and the other objects
  // are dropped silently.
  if (++objectCount_ > kMaxObjects) {
    if (objectCount_ == kMaxObjects + 1) error(site, "more than " + std::to_string(kMaxObjects) + " objects", scope);
    return nullptr;
  }
  checkKeys(
      j, site, kObjectKeys, [&](const Site& s, const std::string& m) { error(s, m, scope); }, "an object");
  auto node = std::make_unique<PlanNode>();
  node->site = site;
  node->scope = scope;
  // A plain pointer works because nodes are held by unique_ptr and keep their address when lists
  // grow or are moved.
  node->parent = parent;
  auto name = j.find("name");
  if (name == j.end())
    error(site, "missing \"name\": every object needs one", scope);
  else if (!name->is_string() || name->get_ref<const std::string&>().empty())
    error(site.at("name"), "expected a non-empty string", scope);
  else
    node->name = name->get<std::string>();
  readCommon(j, site, scope, *node, true);
  if (auto c = j.find("components"); c != j.end()) readComponents(*c, site.at("components"), scope, *node);
  if (auto c = j.find("children"); c != j.end()) readChildren(*c, site.at("children"), scope, *node, prefabDepth);
  return node;
}

// Expands the prefab's body into a fresh node tree, then applies the instance's own keys to its
// root. Nothing is shared between two instances apart from the JSON document.
std::unique_ptr<PlanNode> SceneReader::readInstance(const json& j, const Site& site, const Scope* scope,
                                                    PlanNode* parent, int prefabDepth) {
  const Site prefabSite = site.at("prefab");
  const json& p = j["prefab"];
  if (!p.is_string()) {
    error(prefabSite, "expected a prefab name", scope);
    return nullptr;
  }
  checkKeys(
      j, site, kInstanceKeys, [&](const Site& s, const std::string& m) { error(s, m, scope); }, "a prefab instance");
  const std::string name = p.get<std::string>();
  if (prefabDepth >= kMaxPrefabDepth) {
    error(prefabSite, "prefabs nested more than " + std::to_string(kMaxPrefabDepth) + " deep", scope);
    return nullptr;
  }
  // expanding_ is the stack of prefabs whose bodies are being read. If A holds B and B holds A,
  // the stack is [A, B] when A turns up again, and the message says "A -> B -> A". Names are
  // popped after the body, so siblings may use the same prefab.
  if (auto at = std::find(expanding_.begin(), expanding_.end(), name); at != expanding_.end()) {
    std::string chain;
    for (auto it = at; it != expanding_.end(); ++it) chain += *it + " -> ";
    error(prefabSite, "prefab cycle: " + chain + name, scope);
    return nullptr;
  }
  const json* body = prefabBody(name, prefabSite, scope);
  if (!body) return nullptr;
  // Every instance gets its own scope, because "./" paths must start at that instance's root and
  // not at another copy's.
  Scope* inner = newScope(prefabFile(name), " (in the instance at " + site.file() + ": " + site.pointer() + ")");
  expanding_.push_back(name);
  auto node = readObject(*body, Site{inner->file, "/object"}, inner, parent, prefabDepth + 1);
  expanding_.pop_back();
  if (!node) return nullptr;
  // Set after the whole body has been read. Nothing asks for it earlier, as paths are looked up
  // only in finish().
  inner->root = node.get();

  // The instance's own keys are written in the outer file and override the prefab root's.
  if (auto n = j.find("name"); n != j.end()) {
    if (!n->is_string() || n->get_ref<const std::string&>().empty())
      error(site.at("name"), "expected a non-empty string", scope);
    else
      node->name = n->get<std::string>();
  }
  readCommon(j, site, scope, *node, true);
  // Overrides run before the instance's own components and children are added, so their paths and
  // "Type#1" indexes count only what the prefab brought.
  if (auto s = j.find("set"); s != j.end()) applySet(*s, site.at("set"), scope, *node);
  if (auto c = j.find("components"); c != j.end()) readComponents(*c, site.at("components"), scope, *node);
  // These children belong to the outer file: they take its scope and depth, so a "./" path in them
  // starts at the outer prefab's root, not at this instance.
  if (auto c = j.find("children"); c != j.end()) readChildren(*c, site.at("children"), scope, *node, prefabDepth);
  return node;
}

// Writes only the keys that are present, which lets the same code read a new object and override a
// prefab's. A key replaces the whole value: position [5, 6] over a prefab's [1, 2, 3] gives [5, 6,
// 0], not z = 3.
void SceneReader::readCommon(const json& j, const Site& site, const Scope* scope, PlanNode& node, bool allowKeep) {
  if (auto t = j.find("tag"); t != j.end()) {
    if (t->is_string())
      node.tag = t->get<std::string>();
    else
      error(site.at("tag"), "expected a string", scope);
  }
  if (auto a = j.find("active"); a != j.end()) {
    if (a->is_boolean())
      node.active = a->get<bool>();
    else
      error(site.at("active"), "expected true or false", scope);
  }
  if (auto p = j.find("position"); p != j.end())
    if (!readVec(*p, node.position, 0)) error(site.at("position"), "expected [x, y] or [x, y, z]", scope);
  // 90 means {0, 0, 90}. The size is tested before readVec() runs, since readVec() would accept
  // two numbers and write them.
  if (auto r = j.find("rotation"); r != j.end()) {
    if (r->is_number())
      node.euler = {0, 0, r->get<float>()};
    else if (!(r->is_array() && r->size() == 3 && readVec(*r, node.euler, 0)))
      error(site.at("rotation"), "expected an angle in degrees (about z) or [x, y, z] in degrees", scope);
  }
  // One number scales x and y only: 2 gives {2, 2, 1}, and [2, 3] also gets z = 1.
  if (auto s = j.find("scale"); s != j.end()) {
    if (s->is_number())
      node.scale = {s->get<float>(), s->get<float>(), 1};
    else if (!readVec(*s, node.scale, 1))
      error(site.at("scale"), "expected [x, y], [x, y, z] or one number", scope);
  }
  if (auto k = j.find("keep"); allowKeep && k != j.end()) {
    if (!k->is_boolean()) {
      error(site.at("keep"), "expected true or false", scope);
    } else {
      node.keep = k->get<bool>();
      // The place is remembered because the check comes much later, in checkKeep(), when it is
      // known whether the node ended up as a root. An instance may have set this from another file
      // than the prefab's.
      node.keepSite = site.at("keep");
      node.keepScope = scope;
    }
  }
}

// Appends, so an instance's children follow those of its prefab. A child that could not be read is
// left out, and the others keep their order.
void SceneReader::readChildren(const json& j, const Site& site, const Scope* scope, PlanNode& node, int prefabDepth) {
  if (!j.is_array()) {
    error(site, "expected an array of objects", scope);
    return;
  }
  for (std::size_t i = 0; i < j.size(); ++i)
    if (auto child = readObject(j[i], site.at(i), scope, &node, prefabDepth)) node.children.push_back(std::move(child));
}

// Appends descriptions only; the components themselves are made in loadFields(), when overrides
// can no longer change them. A bad entry is reported and skipped, which also shifts the "Type#n"
// index of later ones of its type.
void SceneReader::readComponents(const json& j, const Site& site, const Scope* scope, PlanNode& node) {
  if (!j.is_array()) {
    error(site, "expected an array of components", scope);
    return;
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& c = j[i];
    const Site cs = site.at(i);
    auto type = c.is_object() ? c.find("type") : c.end();
    if (!c.is_object() || type == c.end() || !type->is_string()) {
      error(c.is_object() && type != c.end() ? cs.at("type") : cs,
            "expected a component {\"type\": \"Name\", \"field\": value, ...}", scope);
      continue;
    }
    const std::string typeName = type->get<std::string>();
    const TypeInfo* info = Registry::instance().find(typeName);
    if (!info) {
      error(cs.at("type"), "unknown component type " + inQuotes(typeName), scope);
      continue;
    }
    // A type without a create function is registered but cannot be made, and loadFields() calls
    // create() without testing it.
    if (!info->create) {
      error(cs.at("type"), typeName + " is abstract and cannot be added", scope);
      continue;
    }
    PlanComponent pc;
    pc.type = info;
    pc.site = cs;
    pc.scope = scope;
    // nlohmann::json keeps object keys sorted, so fields are listed, and later loaded, by name and
    // not in the order written.
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (it->is_boolean())
          pc.enabled = it->get<bool>();
        else
          error(cs.at("enabled"), "expected true or false", scope);
        continue;
      }
      addField(pc, it.key(), it.value(), cs.at(it.key()), scope);
    }
    node.components.push_back(std::move(pc));
  }
}

// Keeps at most one source per field name. If a prefab says speed 3 and an override says 5, the
// list has a single entry with 5, so the 3 is not loaded at all.
void SceneReader::addField(PlanComponent& c, const std::string& name, const json& value, const Site& site,
                           const Scope* scope) {
  if (!c.type->findField(name)) {
    error(site, "unknown field " + inQuotes(name) + " of " + c.type->name + fieldList(*c.type), scope);
    return;
  }
  FieldSource source{name, &value, scope, site};
  for (FieldSource& f : c.fields)
    if (f.name == name) {
      // The scope and site change along with the value, so a "./" path in an override starts from
      // the file that wrote the override. The entry keeps its place in the list.
      f = std::move(source);  // an override replaces the prefab's value
      return;
    }
  c.fields.push_back(std::move(source));
}

void SceneReader::applySet(const json& j, const Site& site, const Scope* scope, PlanNode& root) {
  if (!j.is_array()) {
    error(site, "expected an array of overrides [{\"path\": \"Child\", ...}]", scope);
    return;
  }
  // Entries apply in order and see each other's effects. After {"path": "Gun", "name": "Cannon"},
  // a later entry must say "Cannon" to reach that object.
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& e = j[i];
    const Site es = site.at(i);
    if (!e.is_object()) {
      error(es, "expected an override {\"path\": \"Child/Name\", ...}", scope);
      continue;
    }
    checkKeys(
        e, es, kSetKeys, [&](const Site& s, const std::string& m) { error(s, m, scope); }, "an override");
    auto p = e.find("path");
    if (p == e.end() || !p->is_string()) {
      error(p == e.end() ? es : es.at("path"),
            "expected \"path\": the path of an object below the instance (\".\" for its root)", scope);
      continue;
    }
    std::string path = p->get<std::string>();
    std::string why;
    // "." and the empty string both mean the instance's root, and "./Gun" is the same as "Gun".
    // `rest` is a view, so `path` must stay alive until the lookup is done.
    std::string_view rest = path;
    if (rest == ".")
      rest = {};
    else if (rest.starts_with("./"))
      rest.remove_prefix(2);
    // Nodes of the plan being read are ours to change; walk() is shared with reference lookup.
    auto* target = const_cast<PlanNode*>(rest.empty() ? &root : walk(&root, {}, rest, root.name, why));
    if (!target) {
      error(es.at("path"), "nothing matches " + inQuotes(path) + " below the instance: " + why, scope);
      continue;
    }
    if (auto n = e.find("name"); n != e.end()) {
      if (!n->is_string() || n->get_ref<const std::string&>().empty())
        error(es.at("name"), "expected a non-empty string", scope);
      else
        target->name = n->get<std::string>();
    }
    // "keep" has already been reported by checkKeys(), so it is passed over here.
    readCommon(e, es, scope, *target, false);
    if (auto c = e.find("components"); c != e.end()) applyComponentOverrides(*c, es.at("components"), scope, *target);
  }
}

// Changes components the target already has and cannot add one. Keys name them by type, with
// "Door#1" for the second Door; each value's keys are fields, plus "enabled".
void SceneReader::applyComponentOverrides(const json& j, const Site& site, const Scope* scope, PlanNode& target) {
  if (!j.is_object()) {
    error(site, "expected {\"Type\": {\"field\": value, ...}, ...}", scope);
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Site cs = site.at(it.key());
    auto [type, index] = typeAndIndex(it.key());
    PlanComponent* c = nthOfType(target.components, type, index);
    if (!c) {
      error(cs, inQuotes(target.name) + " has no " + it.key() + " component", scope);
      continue;
    }
    if (!it->is_object()) {
      error(cs, "expected an object of field values", scope);
      continue;
    }
    for (auto f = it->begin(); f != it->end(); ++f) {
      if (f.key() == "enabled") {
        if (f->is_boolean())
          c->enabled = f->get<bool>();
        else
          error(cs.at("enabled"), "expected true or false", scope);
        continue;
      }
      addField(*c, f.key(), f.value(), cs.at(f.key()), scope);
    }
  }
}

// ---- plans ----------------------------------------------------------------------------------

bool SceneReader::readScene(std::string_view text, const std::string& file) {
  const json* doc = parse(text, file);
  if (!doc) return false;
  // The main plan goes in before any object is read, so it is at index 0, and templates found in
  // finish() land behind it.
  set_.plans.push_back(std::make_unique<Plan>());
  Plan& plan = *set_.plans.back();
  const Scope* scope = newScope(file, "");
  const Site top{file, ""};
  auto objects = doc->is_object() ? doc->find("objects") : doc->end();
  if (!doc->is_object() || objects == doc->end() || !objects->is_array()) {
    error(doc->is_object() && objects != doc->end() ? top.at("objects") : top,
          "expected a scene {\"objects\": [ ...objects... ]}");
    return false;
  }
  checkKeys(
      *doc, top, {"objects"}, [&](const Site& s, const std::string& m) { error(s, m); }, "a scene");
  for (std::size_t i = 0; i < objects->size(); ++i)
    if (auto node = readObject((*objects)[i], top.at("objects").at(i), scope, nullptr, 0))
      plan.roots.push_back(std::move(node));
  // Runs even if objects had errors, so bad field values and references are reported in the same
  // pass; any recorded error makes the result false.
  return finish();
}

bool SceneReader::readTemplate(std::string_view prefabName) {
  const std::string name(prefabName);
  // Marked as asked before reading, so a reference inside the prefab to itself as a template does
  // not read it a second time.
  templatesAsked_.insert(prefabFile(name));
  readTemplatePlan(name, "", Site{}, nullptr);
  // No plan means the prefab failed to read, and its error is already recorded.
  if (set_.plans.empty()) return false;
  return finish();
}

// Reads one prefab as a plan of its own and appends it to the set; a failure appends nothing.
// Fields and references are not handled here but when the loop in finish() reaches the new plan.
void SceneReader::readTemplatePlan(const std::string& name, const std::string& via, const Site& site,
                                   const Scope* scope) {
  const json* body = prefabBody(name, site, scope);
  if (!body) return;
  auto plan = std::make_unique<Plan>();
  plan->templateKey = prefabFile(name);
  Scope* inner = newScope(plan->templateKey, via);
  // A template is read on its own, outside any other prefab, so the cycle check starts afresh.
  std::vector<std::string> outer;
  outer.swap(expanding_);
  expanding_.push_back(name);
  // Starts at depth 1 because the template's body is itself one level of prefab, just as in
  // readInstance().
  auto node = readObject(*body, Site{inner->file, "/object"}, inner, nullptr, 1);
  expanding_.swap(outer);
  if (!node) return;
  inner->root = node.get();
  plan->roots.push_back(std::move(node));
  set_.plans.push_back(std::move(plan));
}

bool SceneReader::finish() {
  // Templates asked for by references join the list while it is walked.
  for (std::size_t i = 0; i < set_.plans.size(); ++i) {
    // The loop goes by index and asks for the size each turn, since resolve() can append plans.
    // This reference survives that, as each plan has its own allocation.
    Plan& plan = *set_.plans[i];
    for (auto& root : plan.roots) loadFields(plan, *root);
    // Must wait until every root has been loaded: loading queues the references, and one in the
    // first root may name a component on the last.
    resolve(plan);
    for (auto& root : plan.roots) checkKeep(*root, true);
  }
  return errors_.empty();
}

// Parents go before children, and components in list order, which is also the order in which
// references are queued.
void SceneReader::loadFields(Plan& plan, PlanNode& node) {
  for (PlanComponent& c : node.components) {
    c.instance = c.type->create();
    c.raw = c.instance.get();
    if (!c.enabled) c.instance->setEnabled(false);
    for (const FieldSource& f : c.fields) {
      const FieldInfo* info = c.type->findField(f.name);
      if (!info) continue;
      FieldContext ctx(*this, plan, f);
      // A codec may throw on JSON of the wrong kind. The error is tied to that field and the
      // remaining fields are still read.
      try {
        info->load(*c.instance, *f.value, ctx);
      } catch (const std::exception& e) {
        error(f.site, std::string("cannot read this value: ") + e.what(), f.scope);
      }
    }
  }
  for (auto& child : node.children) loadFields(plan, *child);
}

// A separate pass, because a prefab with "keep": true is fine as a root and wrong as a child. An
// instance can settle it by writing "keep": false.
void SceneReader::checkKeep(const PlanNode& node, bool isRoot) {
  if (node.keep && !isRoot) error(node.keepSite, "only root objects can be kept across scene loads", node.keepScope);
  for (auto& child : node.children) checkKeep(*child, false);
}

// ---- references -----------------------------------------------------------------------------

const PlanNode* SceneReader::findPath(const Plan& plan, const Scope* scope, std::string_view path,
                                      std::string& why) const {
  if (path == "." || path.starts_with("./")) {
    if (!scope || !scope->root) {
      why = "a path starting with ./ only works inside a prefab file";
      return nullptr;
    }
    // Dropping the dot leaves "" for ".", which gives the root itself, or "/Gun" for "./Gun",
    // whose empty first segment walk() skips.
    return walk(scope->root, plan.roots, path.substr(1), ".", why);
  }
  if (!plan.templateKey.empty()) {
    why = "a prefab read as a template belongs to no scene, so its paths start with ./";
    return nullptr;
  }
  // Also taken by references in a prefab instance: without "./", their path is looked up from the
  // scene's roots.
  return walk(nullptr, plan.roots, path, "", why);
}

void SceneReader::resolve(Plan& plan) {
  // Resolving can add plans to the set but no entries to a deferred list, because a new template's
  // fields are loaded in a later turn of finish(). The range loop therefore stays valid.
  for (Deferred& d : plan.deferred) resolveOne(plan, d);
}

// Takes null, a path string, {"prefab": ...} or {"ref": ...}. Success sets exactly one of empty,
// node, component and templateKey; an error leaves all four unset, unless it comes from checking a
// binding or reading a new template.
void SceneReader::resolveOne(Plan& plan, Deferred& d) {
  const json& v = d.value;
  std::string path;
  std::string componentType;
  if (v.is_null()) {
    d.empty = true;
    return;
  }
  if (v.is_string()) {
    path = v.get<std::string>();
  } else if (v.is_object() && v.contains("prefab")) {
    if (v.size() != 1 || !v["prefab"].is_string()) {
      error(d.site, "expected {\"prefab\": \"Name\"}", d.scope);
      return;
    }
    if (d.wantsComponent) {
      error(d.site, "expected a component reference; {\"prefab\": ...} gives an object", d.scope);
      return;
    }
    const std::string name = v["prefab"].get<std::string>();
    if (!prefabBody(name, d.site.at("prefab"), d.scope)) return;
    d.templateKey = prefabFile(name);
    // insert() reports true only for a new key, so several fields naming one prefab share a single
    // template plan.
    if (templatesAsked_.insert(d.templateKey).second)
      readTemplatePlan(name, " (as a template for " + d.site.file() + ": " + d.site.pointer() + ")", d.site.at("prefab"),
                       d.scope);
    return;
  } else if (v.is_object() && v.contains("ref")) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it.key() != "ref" && it.key() != "component") {
        error(d.site.at(it.key()), "unknown key " + inQuotes(it.key()) + "; a reference takes ref and component",
              d.scope);
        return;
      }
    // {"ref": null} means the same as a bare null, even if "component" is given too.
    if (v["ref"].is_null()) {
      d.empty = true;
      return;
    }
    if (!v["ref"].is_string()) {
      error(d.site.at("ref"), "expected a path \"Root/Child\"", d.scope);
      return;
    }
    path = v["ref"].get<std::string>();
    if (auto c = v.find("component"); c != v.end()) {
      if (!d.wantsComponent) {
        error(d.site.at("component"), "this field holds an object, not a component", d.scope);
        return;
      }
      if (!c->is_string()) {
        error(d.site.at("component"), "expected a component type name", d.scope);
        return;
      }
      componentType = c->get<std::string>();
    }
  } else {
    error(d.site,
          std::string("expected ") + (d.wantsComponent ? "a component" : "an object") +
              " reference: a path \"Root/Child\", {\"ref\": path" +
              (d.wantsComponent ? ", \"component\": \"Type\"" : "") + "}" +
              (d.wantsComponent ? "" : ", {\"prefab\": \"Name\"}") + " or null",
          d.scope);
    return;
  }

  std::string why;
  const PlanNode* node = findPath(plan, d.scope, path, why);
  if (!node) {
    error(d.site, "no object at " + inQuotes(path) + ": " + why, d.scope);
    return;
  }
  if (!d.wantsComponent) {
    d.node = node;
    if (d.binding) checkBinding(d, *node);
    return;
  }
  // Nodes of the plan being read are ours; the component list is only searched.
  auto& components = const_cast<PlanNode*>(node)->components;
  // Used only in error messages; whether a component fits is decided by d.accept().
  const std::string wanted = d.wantedType.empty() ? "component of the type this field holds" : d.wantedType;
  if (!componentType.empty()) {
    // Two tests apply: the name picks a component by its exact type, then the field decides
    // whether it can hold it. "Door#1" therefore fails if there is a single Door, even when the
    // object has another component that would fit.
    auto [type, index] = typeAndIndex(componentType);
    PlanComponent* c = nthOfType(components, type, index);
    if (!c)
      error(d.site, inQuotes(path) + " has no " + componentType + " component", d.scope);
    else if (!c->raw || !d.accept(c->raw))
      error(d.site, componentType + " on " + inQuotes(path) + " is not a " + wanted, d.scope);
    else
      d.component = c->raw;
    return;
  }
  // Without a named type, the first component in list order that the field accepts is taken.
  for (PlanComponent& c : components)
    if (c.raw && d.accept(c.raw)) {
      d.component = c.raw;
      return;
    }
  error(d.site, inQuotes(path) + " has no " + wanted, d.scope);
}

// Looks the method up on the planned components, so a misspelt name is reported while reading and
// not when the binding is called.
void SceneReader::checkBinding(const Deferred& d, const PlanNode& target) {
  const json& b = *d.binding;
  // The binding's own pointer: the target's, less "/object".
  const Site site = d.site.withoutLast("object");
  const std::string method = b["method"].get<std::string>();
  const std::string behaviour = b.value("behaviour", std::string());
  const MethodInfo* m = nullptr;
  if (!behaviour.empty()) {
    const TypeInfo* type = nullptr;
    // Only the first component of that exact type is considered.
    for (const PlanComponent& c : target.components)
      if (c.type->name == behaviour) {
        type = c.type;
        break;
      }
    if (!type) {
      error(site.at("behaviour"), inQuotes(target.name) + " has no " + behaviour, d.scope);
      return;
    }
    m = type->findMethod(method);
    if (!m) {
      error(site.at("method"), behaviour + " has no method " + inQuotes(method) + methodList(*type), d.scope);
      return;
    }
  } else {
    // With no behaviour named, the first component having the method supplies it. `m` is assigned
    // inside the condition, so it is null after the loop if none matched.
    for (const PlanComponent& c : target.components)
      if ((m = c.type->findMethod(method))) break;
    if (!m) {
      error(site.at("method"), "no component of " + inQuotes(target.name) + " has a method " + inQuotes(method),
            d.scope);
      return;
    }
  }
  // A missing "arg" is accepted whatever the method takes; only a written one is compared with the
  // method's kind.
  if (auto a = b.find("arg"); a != b.end() && !argFits(m->arg, *a))
    error(site.at("arg"), "expected " + std::string(argKindName(m->arg)) + ", the argument " + method + " takes",
          d.scope);
}

}  // namespace engine::scene_detail
