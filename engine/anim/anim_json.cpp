/*
 * Locates, reads and parses the JSON files of the anim module, and words the errors of a failed
 * read. animsDirectory() gives the folder, readAnimFile() brings one file into memory, and
 * parseAnimJson() turns the text into a JSON tree after checking its size and nesting.
 * AnimJsonReader then serves the code that walks that tree and keeps one error for the whole walk.
 * Failures come back as false with a message; logging is left to the caller.
 */
#include "engine/anim/anim_json.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"

#ifndef CB_ANIM_DEFAULT_CONTENT_DIR
#define CB_ANIM_DEFAULT_CONTENT_DIR "content"
#endif

namespace engine {

namespace {
constexpr std::size_t kMaxFileBytes = 4u * 1024u * 1024u;
constexpr int kMaxDepth = 64;

// The deepest nesting of arrays and objects, outside strings and comments; stops counting once
// past the cap so a hostile file costs one linear scan.
int nestingDepth(std::string_view text) {
  // For "[[1], [2]]" depth runs 1, 2, 1, 2, 1, 0 and deepest ends at 2. Matching of brackets is
  // not checked here; a stray closer is left for the parser to report.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is consumed unseen, so an escaped quote does not end the
      // string and brackets after it are still not counted.
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < text.size() && !(text[i] == '*' && text[i + 1] == '/')) ++i;
      // Moves onto the closing slash; the loop's own ++i then leaves the comment.
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
      if (deepest > kMaxDepth) return deepest;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}
}  // namespace

std::string animsDirectory() {
  std::string dir;
  if (Engine* e = Engine::currentOrNull()) dir = e->options().contentDir;
  if (dir.empty())
    if (const char* env = std::getenv("CASTLEBRIGHT_CONTENT"); env && *env) dir = env;
  if (dir.empty()) dir = CB_ANIM_DEFAULT_CONTENT_DIR;
  return dir + "/anims";
}

bool readAnimFile(const std::string& path, std::string& text, std::string& error) {
  // Binary mode keeps the size from tellg() equal to the bytes read; newline translation could
  // make the read come up short.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > kMaxFileBytes) {
    error = path + ": the file is larger than 4 MB";
    return false;
  }
  in.seekg(0, std::ios::beg);
  text.assign(static_cast<std::size_t>(size), '\0');
  // An empty file succeeds here with empty text and is turned down later by the parser.
  if (size > 0 && !in.read(text.data(), size)) {
    error = path + ": cannot read the file";
    return false;
  }
  return true;
}

bool parseAnimJson(std::string_view text, const std::string& source, nlohmann::json& out, std::string& error) {
  // Checked again because text can arrive without going through readAnimFile(), as in
  // parseClipText().
  if (text.size() > kMaxFileBytes) {
    error = source + ": the text is larger than 4 MB";
    return false;
  }
  if (nestingDepth(text) > kMaxDepth) {
    error = source + ": nested more than " + std::to_string(kMaxDepth) + " levels deep";
    return false;
  }
  try {
    out = nlohmann::json::parse(text, nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    // Turn the byte offset into a line and column a content author can find.
    std::size_t line = 1, column = 1;
    const std::size_t upTo = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
    for (std::size_t i = 0; i < upTo; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    error = source + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
    return false;
  } catch (const nlohmann::json::out_of_range& e) {
    // A number beyond every type ("1e999"): the parser's words without its numbered prefix.
    std::string what = e.what();
    const std::size_t from = what.find("] ");
    error = source + ": " + (from == std::string::npos ? what : what.substr(from + 2)).substr(0, 120);
    return false;
  }
  return true;
}

bool AnimJsonReader::fail(const std::string& pointer, const std::string& what) {
  if (error_.empty()) error_ = source_ + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + what;
  return false;
}

bool AnimJsonReader::onlyKeys(const nlohmann::json& j, const std::string& pointer,
                              std::initializer_list<const char*> allowed) {
  // The value must be an object, since key() throws for iterators of other types; callers test
  // is_object() first.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) {
      std::string list;
      for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      return fail(pointer + "/" + it.key(), "unknown key (expected one of: " + list + ")");
    }
  }
  return true;
}

}  // namespace engine
