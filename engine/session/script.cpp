#include "engine/session/script.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <variant>
#include <vector>

#include "engine/core/appearance.h"
#include "engine/core/registry.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "engine/session/session.h"
#include "engine/store/kv_store.h"

namespace engine {

namespace {

// A bad command or argument; caught by execute() and turned into the error line.
struct ScriptError {
  std::string message;
};

struct Word {
  std::string_view text;
  std::size_t offset;  // in the line
};

// The limits of a line. A day of frames is the longest wait a script may ask for.
constexpr double kMaxSeconds = 86400;
constexpr int kMaxFrames = 86400 * 60;
constexpr double kMaxTimeScale = 100;
constexpr double kMaxMagnitude = std::numeric_limits<double>::max();
constexpr std::size_t kMaxMessageBytes = 400;

// A bound as messages print it: plainly when short, else in exponent form.
std::string bound(double v) {
  if (std::abs(v) < 1e15) return formatNumber(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<Word> splitWords(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !isSpace(line[i])) ++i;
    if (i > start) words.push_back({line.substr(start, i - start), start});
  }
  return words;
}

bool isComment(std::string_view word) { return !word.empty() && word.front() == '#'; }

// The arguments of one command, read left to right. A word starting with '#' ends them (it opens
// a comment) unless the slot being read is a REF.
class Args {
 public:
  Args(std::string_view line, std::vector<Word> words) : line_(line), words_(std::move(words)) {}

  std::string_view command() const { return words_[0].text; }

  std::string_view word(const char* what) {
    if (!has()) throw ScriptError{std::string(command()) + ": missing " + what};
    afterBareRef_ = false;
    return words_[next_++].text;
  }
  // A quoted REF runs from its opening quote to the next one, spaces and all, and must end there.
  std::string_view ref(const char* what = "REF") {
    if (next_ >= words_.size()) throw ScriptError{std::string(command()) + ": missing " + what};
    const Word& first = words_[next_];
    afterBareRef_ = first.text.front() != '"';
    if (afterBareRef_) return words_[next_++].text;
    const std::size_t close = line_.find('"', first.offset + 1);
    if (close == std::string_view::npos) {
      std::string_view open = line_.substr(first.offset);
      while (isSpace(open.back())) open.remove_suffix(1);
      throw ScriptError{std::string(command()) + ": unterminated quote in '" + shown(open) + "'"};
    }
    const std::size_t end = close + 1;
    if (end < line_.size() && !isSpace(line_[end])) {
      std::size_t stop = end;
      while (stop < line_.size() && !isSpace(line_[stop])) ++stop;
      throw ScriptError{std::string(command()) + ": text after the closing quote in '" +
                        shown(line_.substr(first.offset, stop - first.offset)) + "'"};
    }
    while (next_ < words_.size() && words_[next_].offset < end) ++next_;
    return line_.substr(first.offset, end - first.offset);
  }
  // A finite decimal number from `min` to `max`.
  double number(const char* what, double min = -kMaxMagnitude, double max = kMaxMagnitude) {
    std::string_view w = word(what);
    auto v = parseNumber(w);
    if (!v) throw ScriptError{std::string(command()) + ": bad number '" + shown(w) + "' for " + what};
    if (*v < min || *v > max) throw outOfRange(what, min, max, w);
    return *v;
  }
  int integer(const char* what, int min = INT32_MIN, int max = INT32_MAX) {
    std::string_view w = word(what);
    int v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec == std::errc::result_out_of_range) throw outOfRange(what, min, max, w);
    if (ec != std::errc() || end != w.data() + w.size())
      throw ScriptError{std::string(command()) + ": bad whole number '" + shown(w) + "' for " + what};
    if (v < min || v > max) throw outOfRange(what, min, max, w);
    return v;
  }
  // Everything from the next word to the end of the line or a comment, trimmed.
  std::string rest() {
    if (!has()) return {};
    std::size_t start = words_[next_].offset;
    std::size_t end = line_.size();
    for (std::size_t i = next_; i < words_.size(); ++i) {
      if (isComment(words_[i].text)) {
        end = words_[i].offset;
        break;
      }
    }
    next_ = words_.size();
    std::string_view text = line_.substr(start, end - start);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
  }
  void done() const {
    if (!has()) return;
    std::string message = std::string(command()) + ": unexpected '" + shown(words_[next_].text) + "'";
    // Most often a name with a space that was not quoted.
    if (afterBareRef_) message += " (a name with spaces is quoted: \"A B\")";
    throw ScriptError{message};
  }

 private:
  bool has() const { return next_ < words_.size() && !isComment(words_[next_].text); }
  ScriptError outOfRange(const char* what, double min, double max, std::string_view w) const {
    const double v = parseNumber(w).value_or(w.starts_with('-') ? -kMaxMagnitude : kMaxMagnitude);
    std::string range = min == -max ? "within +-" + bound(max) : v < min ? "at least " + bound(min) : "at most " + bound(max);
    return ScriptError{std::string(command()) + ": " + what + " must be " + range + ", not " + shown(w)};
  }
  std::string_view line_;
  std::vector<Word> words_;
  std::size_t next_ = 1;
  bool afterBareRef_ = false;  // the last slot read was a REF without quotes
};

enum class StoreType { Int, Float, Text };

StoreType storeType(std::string_view w) {
  if (w == "int") return StoreType::Int;
  if (w == "float") return StoreType::Float;
  if (w == "text") return StoreType::Text;
  throw ScriptError{"store: unknown type '" + shown(w) + "' (expected int, float or text)"};
}

Vec2 point(Session& s, std::string_view ref) {
  std::string error;
  auto p = s.resolvePoint(ref, &error);
  if (!p) throw ScriptError{error};
  return *p;
}

// The described field TYPE.FIELD names, checked before any object is looked at: an unknown type
// or field, or one that cannot be inspected, is an error in the script whatever the scene holds.
struct PrintedField {
  std::string type;
  const FieldInfo* field;
};
PrintedField printedField(std::string_view typeAndField) {
  const std::size_t dot = typeAndField.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == typeAndField.size())
    throw ScriptError{"print field: '" + shown(typeAndField) + "' is not TYPE.FIELD"};
  const std::string typeName(typeAndField.substr(0, dot));
  const std::string_view fieldName = typeAndField.substr(dot + 1);
  const TypeInfo* type = Registry::instance().find(typeName);
  if (!type) throw ScriptError{"print field: no registered type '" + shown(typeName) + "'"};
  const FieldInfo* field = type->findField(fieldName);
  if (!field) throw ScriptError{"print field: " + typeName + " has no field '" + shown(fieldName) + "'"};
  if (!field->inspect)
    throw ScriptError{"print field: " + std::string(typeAndField) + " holds a " + field->typeName + ", which cannot be printed"};
  return {typeName, field};
}

// One element of a field as `print field` shows it. A text keeps its own characters, except that
// line breaks print as \n and \r so that every answer stays one line.
std::string formatElement(const FieldElement& element) {
  struct Format {
    std::string operator()(bool v) const { return v ? "1" : "0"; }
    std::string operator()(double v) const { return formatNumber(v); }
    std::string operator()(const std::string& v) const {
      std::string out;
      for (char c : v) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
      }
      return out;
    }
    std::string operator()(const std::vector<double>& v) const {
      std::string out;
      for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + formatNumber(v[i]);
      return out;
    }
    std::string operator()(SceneObject g) const { return g.alive() ? g.path() : "-"; }
  };
  return std::visit(Format{}, element);
}

// The text of the last error line logged since `mark`, without its "error: " prefix.
std::string lastErrorSince(std::size_t mark) {
  auto lines = log::since(mark);
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->starts_with("error: ")) return it->substr(7);
  return {};
}

}  // namespace

std::string formatNumber(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", value);
  std::string s(buf);
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
  return s;
}

ScriptRunner::ScriptRunner(Session& session, std::ostream& out, std::ostream& err, ScriptHooks hooks)
    : session_(session), out_(out), err_(err), hooks_(std::move(hooks)), logMark_(session.logStart()) {
  // A stop request ends a long advance, drag or hold before its next frame.
  session_.setStopCheck(hooks_.stopRequested);
}

bool ScriptRunner::stopping() const {
  return (hooks_.stopRequested && hooks_.stopRequested()) || session_.engine().quitRequested();
}

ScriptRunner::~ScriptRunner() { session_.setStopCheck({}); }

ScriptRunner::Outcome ScriptRunner::fail(int lineNumber, const std::string& message) {
  // Every echoed word is already cut short; a message from elsewhere (an exception, the log)
  // is kept to one readable line as well.
  std::string line = message;
  if (line.size() > kMaxMessageBytes) {
    std::size_t cut = kMaxMessageBytes;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    line = line.substr(0, cut) + "...";
  }
  std::string clean;
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) clean += shown(std::string_view(&c, 1));
    else clean += c;
  }
  err_ << "script:" << lineNumber << ": " << clean << std::endl;
  return Outcome::Failed;
}

ScriptRunner::Outcome ScriptRunner::execute(std::string_view line, int lineNumber) {
  std::vector<Word> words = splitWords(line);
  if (words.empty() || isComment(words[0].text)) return Outcome::Continue;
  Args args(line, std::move(words));
  const std::string_view cmd = args.command();
  // Each answer is one line, flushed at once: a program on the other end of a pipe waits for it.
  auto say = [this](const std::string& text) { out_ << text << std::endl; };
  // The print commands about one object: `report` answers for it, or the answer is `missing REF`.
  // A name or path finds inactive objects too; a malformed REF or a point is an error.
  auto aboutObject = [&](std::string_view command, std::string_view ref, auto&& report) {
    std::string error;
    auto parsed = parseRef(ref, error);
    if (!parsed) throw ScriptError{error};
    if (parsed->kind == RefSpec::Kind::Point)
      throw ScriptError{std::string(command) + ": '" + shown(ref) + "' is a point, not an object"};
    if (SceneObject g = session_.findObject(ref, nullptr, true)) report(g);
    else say("missing " + std::string(ref));
  };

  try {
    if (cmd == "advance") {
      double seconds = args.number("SECONDS", 0, kMaxSeconds);
      args.done();
      session_.advance(seconds);
    } else if (cmd == "frames") {
      int n = args.integer("N", 0, kMaxFrames);
      args.done();
      session_.frames(n);
    } else if (cmd == "tap" || cmd == "press" || cmd == "move") {
      std::string_view ref = args.ref();
      args.done();
      Vec2 at = point(session_, ref);
      if (cmd == "tap") session_.tap(at);
      else if (cmd == "press") session_.press(at);
      else session_.move(at);
    } else if (cmd == "release") {
      args.done();
      session_.release();
    } else if (cmd == "drag") {
      std::string_view from = args.ref("REF to drag from");
      std::string_view to = args.ref("REF to drag to");
      double seconds = args.number("SECONDS", 0, kMaxSeconds);
      args.done();
      Vec2 a = point(session_, from);
      Vec2 b = point(session_, to);
      session_.drag(a, b, seconds);
    } else if (cmd == "hold") {
      std::string_view ref = args.ref();
      double seconds = args.number("SECONDS", 0, kMaxSeconds);
      args.done();
      session_.hold(point(session_, ref), seconds);
    } else if (cmd == "key") {
      std::string_view k = args.word("KEY");
      args.done();
      if (k != "escape") throw ScriptError{"key: unknown key '" + shown(k) + "' (expected escape)"};
      session_.key(Key::Back);
    } else if (cmd == "load") {
      std::string scene(args.word("SCENE"));
      args.done();
      std::size_t mark = log::count();
      if (!session_.load(scene)) {
        // The engine's own line says why ("scene X not loaded: ..."); without one, say it here.
        std::string why = lastErrorSince(mark);
        throw ScriptError{"load: " + (why.empty() ? "scene '" + shown(scene) + "' could not be loaded" : why)};
      }
    } else if (cmd == "timescale") {
      double scale = args.number("VALUE", 0, kMaxTimeScale);
      args.done();
      session_.setTimeScale(static_cast<float>(scale));
    } else if (cmd == "screenshot") {
      std::string file(args.word("FILE.png"));
      args.done();
      if (!hooks_.screenshot) throw ScriptError{"screenshot needs the renderer"};
      if (!file.ends_with(".png")) throw ScriptError{"screenshot: '" + shown(file) + "' is not a .png file name"};
      if (!hooks_.screenshot(file)) throw ScriptError{"screenshot: could not write '" + shown(file) + "'"};
    } else if (cmd == "quit") {
      args.done();
      return Outcome::Quit;
    } else if (cmd == "store") {
      std::string_view op = args.word("set or get");
      if (op != "set" && op != "get") throw ScriptError{"store: unknown operation '" + shown(op) + "' (expected set or get)"};
      std::string key(args.word("KEY"));
      StoreType type = storeType(args.word("TYPE (int, float or text)"));
      KvStore& store = session_.store();
      if (op == "set") {
        // The whole line is checked before the store changes.
        if (type == StoreType::Int) {
          int value = args.integer("VALUE");
          args.done();
          store.setInt(key, value);
        } else if (type == StoreType::Float) {
          const double largest = std::numeric_limits<float>::max();  // beyond it a float is inf
          float value = static_cast<float>(args.number("VALUE", -largest, largest));
          args.done();
          store.setFloat(key, value);
        } else {
          store.setText(key, args.rest());
        }
      } else {
        args.done();
        switch (type) {
          case StoreType::Int: say("store " + key + " " + std::to_string(store.getInt(key))); break;
          case StoreType::Float: say("store " + key + " " + formatNumber(store.getFloat(key))); break;
          case StoreType::Text: say("store " + key + " " + store.getText(key)); break;
        }
      }
    } else if (cmd == "print") {
      std::string_view what = args.word("what to print (scene, object, children, field, tagged, time or log)");
      Engine& e = session_.engine();
      if (what == "scene") {
        args.done();
        say("scene " + e.sceneName());
      } else if (what == "object") {
        std::string_view ref = args.ref();
        args.done();
        aboutObject("print object", ref, [&](SceneObject g) {
          Vec3 p = g.position();
          Appearance look = appearanceOf(g.id());
          std::string collider = "-";
          if (auto box = g.get<BoxCollider>()) {
            Vec2 c = box->worldCenter();
            collider = formatNumber(c.x) + "," + formatNumber(c.y);
          }
          say("object " + g.path() + " active=" + (g.activeInScene() ? "1" : "0") + " x=" + formatNumber(p.x) +
              " y=" + formatNumber(p.y) + " z=" + formatNumber(p.z) + " sprite=" + look.sprite +
              " alpha=" + formatNumber(look.alpha) + " tag=" + g.tag() + " collider=" + collider);
        });
      } else if (what == "children") {
        std::string_view ref = args.ref();
        args.done();
        aboutObject("print children", ref, [&](SceneObject g) {
          const int count = g.childCount();
          for (int i = 0; i < count; ++i) say("child " + std::to_string(i) + " " + g.child(i).path());
        });
      } else if (what == "field") {
        std::string_view ref = args.ref();
        std::string_view typeAndField = args.word("TYPE.FIELD");
        args.done();
        const PrintedField field = printedField(typeAndField);
        aboutObject("print field", ref, [&](SceneObject g) {
          const Component* holder = nullptr;
          for (const Component* c : g.components()) {
            if (c->type().name == field.type) {
              holder = c;
              break;
            }
          }
          if (!holder) throw ScriptError{"print field: " + g.path() + " has no " + field.type};
          FieldValue value = field.field->inspect(*holder);
          if (!value.isList) {
            say("field " + std::string(typeAndField) + " " + formatElement(value.elements.at(0)));
          } else {
            for (std::size_t i = 0; i < value.elements.size(); ++i)
              say("field " + std::string(typeAndField) + "[" + std::to_string(i) + "] " + formatElement(value.elements[i]));
          }
        });
      } else if (what == "tagged") {
        std::string tag(args.word("TAG"));
        args.done();
        for (SceneObject g : e.findAllWithTag(tag)) say("tagged " + tag + " " + g.path());
      } else if (what == "time") {
        args.done();
        const Time& t = e.time();
        say("time game=" + formatNumber(t.gameTime) + " real=" + formatNumber(t.realTime) +
            " scale=" + formatNumber(t.timeScale));
      } else if (what == "log") {
        args.done();
        // A log cleared behind our back starts the count again.
        if (logMark_ > log::count()) logMark_ = 0;
        for (const std::string& l : log::since(logMark_)) say("log " + l);
        logMark_ = log::count();
      } else {
        throw ScriptError{"print: unknown '" + shown(what) +
                          "' (expected scene, object, children, field, tagged, time or log)"};
      }
    } else {
      throw ScriptError{"unknown command '" + shown(cmd) + "'"};
    }
  } catch (const ScriptError& e) {
    return fail(lineNumber, e.message);
  } catch (const std::exception& e) {
    return fail(lineNumber, std::string(cmd) + ": " + e.what());
  }
  return Outcome::Continue;
}

int ScriptRunner::run(std::istream& in) {
  std::string line;
  int number = 0;
  while (!stopping() && std::getline(in, line)) {
    Outcome o = execute(line, ++number);
    if (o == Outcome::Failed) return 2;
    if (o == Outcome::Quit) break;
  }
  return 0;
}

int ScriptRunner::runFile(const std::string& path) {
  if (path != "-") {
    std::ifstream file(path);
    if (!file) {
      err_ << "script: cannot read '" << path << "'" << std::endl;
      return 2;
    }
    return run(file);
  }
  // Standard input, read straight from the descriptor so each line runs as soon as it arrives
  // and a stop request is seen within a tenth of a second even while nothing comes.
  std::string pending;
  int number = 0;
  char buf[4096];
  auto runLine = [&](std::string_view line) { return execute(line, ++number); };
  for (;;) {
    if (stopping()) return 0;
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    int ready = ::poll(&pfd, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    ssize_t got = ready < 0 ? -1 : ::read(STDIN_FILENO, buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of input (or an unreadable descriptor)
    pending.append(buf, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
      Outcome o = runLine(std::string_view(pending).substr(start, nl - start));
      if (o == Outcome::Failed) return 2;
      if (o == Outcome::Quit || stopping()) return 0;
    }
    pending.erase(0, start);
  }
  if (!pending.empty()) {
    Outcome o = runLine(pending);
    if (o == Outcome::Failed) return 2;
  }
  return 0;
}

}  // namespace engine
