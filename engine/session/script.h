#pragma once
// The session script: a line-by-line language for playing the game without hands, used by the
// headless application (`castlebright --headless --script FILE|-`), by tests and by programs that
// drive the game over a pipe. Other programs depend on it: keep it exactly as written here.
//
// One command per line; blank lines are ignored. A word starting with '#' begins a comment that
// runs to the end of the line, except where a command expects a REF, which may be a #Tag
// (REFs are described in session.h: X,Y | Name | A/B/C | "Name" | "A/B C" | #Tag | #Tag[i] |
// @Type). A quoted REF runs from its opening quote to the next quote, spaces included, and the
// closing quote must end the word; a quote left open is an error. Every command that takes a
// REF takes all of these forms, and `missing REF` echoes the REF as written, quotes and all.
//
//   advance SECONDS            frames of 1/60 s: round(SECONDS*60), at least 1 when positive
//   frames N                   N frames
//   tap REF | press REF | move REF | release
//   drag REF REF SECONDS       press, move frame by frame in a straight line, release
//   hold REF SECONDS
//   key escape                 the device's back key
//   load SCENE                 loads now; a scene that cannot be loaded is an error
//   timescale VALUE            0 freezes game time
//   screenshot FILE.png        needs the renderer
//   quit                       ends the run (exit code 0)
//   store set KEY int|float|text VALUE     (a text VALUE is the rest of the line)
//   store get KEY int|float|text           -> store KEY VALUE
//   print scene                -> scene NAME
//   print object REF           -> object PATH active=0|1 x=X y=Y z=Z sprite=NAME|- alpha=A
//                                        tag=TAG collider=CX,CY|-      or   missing REF
//                                 (a name or path also finds inactive objects here, in
//                                 print children and in print field)
//   print children REF         -> child I PATH, one line per child in order, I from 0, inactive
//                                 children included; nothing for no children   or   missing REF
//   print field REF TYPE.FIELD -> field TYPE.FIELD VALUE        the described field of the
//                                 object's first component whose registered type is TYPE
//                                 (a list or array: field TYPE.FIELD[I] VALUE per element, I
//                                 from 0, nothing when empty)   or   missing REF
//                                 VALUE: a flag 0|1; a number (enums by number); a text as it
//                                 stands, its line breaks written \n and \r; a vector X,Y or
//                                 X,Y,Z; a colour R,G,B,A; an object or component reference as
//                                 its object's PATH, or - when empty or gone.
//                                 An unknown TYPE or FIELD, a field that cannot be printed and
//                                 an object without that component are errors.
//   print tagged TAG           -> tagged TAG PATH, one line per active object, in scene order
//   print time                 -> time game=G real=R scale=S
//   print log                  -> log TEXT, one line per log line since the last `print log`
//
// Bounds (a line beyond them is an error, and nothing of it runs): every SECONDS is from 0 to
// 86400 (a day) and N from 0 to 5184000 (a day of frames); timescale VALUE from 0 to 100; a
// float VALUE within +-3.40282e38 (beyond it a float is infinite); a point's X and Y within
// +-1000000 world units; numbers are plain decimals, never inf or nan. A path with an empty name
// after or between its slashes ("Room/", "A//B") is malformed. Error lines show each echoed word
// cut to 80 characters (then "...") with control bytes escaped (\n, \t, \xNN).
//
// SIGINT and SIGTERM stop the run before its next frame, even in the middle of an advance, a
// drag or a hold; the store is written and the application exits with 128 + the signal's number
// (130, 143).
//
// Answers go to `out`, one line each, flushed at once. Numbers print with up to 3 decimals and
// no trailing zeros (1.5, -2, 0). A bad command or argument stops the run: one line
// "script:LINE: what is wrong" (LINE from 1) goes to `err` and the exit code is 2. A script that
// ends, or says quit, exits 0.
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

class Session;

struct ScriptHooks {
  // Writes the current frame to a PNG; false on failure. Empty: there is no renderer.
  std::function<bool(const std::string& pngPath)> screenshot;
  // Polled before every frame, between commands and while waiting for input: true ends the run
  // as if it had reached its end (the application sets it on SIGINT/SIGTERM and then exits with
  // 128 + the signal's number).
  std::function<bool()> stopRequested;
};

// Numbers as scripts print them: up to 3 decimals, trailing zeros trimmed, never "-0".
std::string formatNumber(double value);

class ScriptRunner {
 public:
  enum class Outcome { Continue, Quit, Failed };

  // The session, streams and hooks must outlive the runner; the session asks the stop hook
  // before each frame while the runner lives.
  ScriptRunner(Session& session, std::ostream& out, std::ostream& err, ScriptHooks hooks = {});
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Executes one line (its number is only used in the error line). Failed: the error line has
  // been written to `err`.
  Outcome execute(std::string_view line, int lineNumber);
  // Runs every line of the stream, stopping at quit, the first error, a stop request or the
  // game asking to quit; returns the exit code (0, or 2 after an error).
  int run(std::istream& in);
  // Runs a script file; "-" reads standard input and executes each line as it arrives. A file
  // that cannot be opened is an error (exit code 2).
  int runFile(const std::string& path);

 private:
  Outcome fail(int lineNumber, const std::string& message);
  // A stop request, or the game asking to quit (as it would end the process when played).
  bool stopping() const;

  Session& session_;
  std::ostream& out_;
  std::ostream& err_;
  ScriptHooks hooks_;
  std::size_t logMark_;
};

}  // namespace engine
