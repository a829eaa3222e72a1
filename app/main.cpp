// castlebright: the game. In a window by default; --headless runs the same loop on SDL's dummy
// drivers, for scripts (--script), screenshots (--screenshot) and machines without a display.
// Exit codes: 0 done, 1 the game could not start, 2 a bad command line or script, 128 + the
// signal's number after SIGINT (130) or SIGTERM (143), which stop the game before its next frame
// with the store written.
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/testers.h"
#include "engine/session/script.h"
#include "engine/session/session.h"

#include "engine/audio/audio_system.h"
#include "engine/net/http.h"
#include "engine/net/open_link.h"
#include "engine/platform/log.h"
#include "engine/render/window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "engine/platform/web_page.h"
#include "engine/store/kv_store.h"
#endif

namespace {

// The scene the game opens with. The game's boot scene takes this place once it exists.
constexpr const char* kFirstScene = "Load";  // the boot scene

constexpr const char* kUsage =
    "usage: castlebright [options]\n"
    "  (no options)            play in a window, starting at the first scene\n"
    "  --headless              no window: SDL's dummy video and audio drivers\n"
    "  --scene NAME            start at this scene instead\n"
    "  --script FILE|-         run a session script (needs --headless); - reads standard input\n"
    "  --data-dir DIR          keep the saved progress in DIR (default: the per-user folder)\n"
    "  --content-dir DIR       read scenes and art from DIR (default: $CASTLEBRIGHT_CONTENT or the build's)\n"
    "  --seed N                fix the random seed (default: from the clock)\n"
    "  --content-host URL      fetch the feeds and house adverts from this https address\n"
    "  --ca-file FILE          also trust the certificates in FILE (PEM)\n"
    "  --ads house|none        the ad network (default: house)\n"
    "                          (these three override the data folder's settings.json)\n"
    "  --screenshot FILE.png   run --at SECONDS (default 0), write the frame to FILE.png, exit\n"
    "  --at SECONDS\n"
    "  --monkey EVENTS         play EVENTS random events over every scene (needs --headless)\n"
    "  --autoplay              play the story and every room by touch (a demo in the window)\n"
    "  --record FILE           write the run's input events and seed to FILE (with the three above)\n"
    "  --replay FILE           play a recording back\n"
    "  --end-screenshot FILE.png, --end-state FILE   the last frame; the objects and the store\n"
    "  --help                  this text\n";

volatile sig_atomic_t g_stop = 0;  // the signal that asked us to stop, or 0
void onSignal(int sig) { g_stop = sig; }
// main's result once the game has stopped: 128 + the signal when one stopped it.
int stopCode(int code) { return g_stop ? 128 + g_stop : code; }

// Without SA_RESTART, so a blocking read returns and the loop sees the request.
void installSignalHandlers() {
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

struct CommandLine {
  bool headless = false;
  bool help = false;
  std::string scene = kFirstScene;
  std::optional<std::string> script;
  std::string dataDir;
  std::string contentDir;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> screenshot;
  std::optional<double> at;
  std::optional<std::string> contentHost;
  std::optional<std::string> caFile;
  std::optional<std::string> ads;
};

// Fills `cl`; on a bad command line returns the one-line complaint.
std::optional<std::string> parse(int argc, char** argv, CommandLine& cl) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    auto missing = [&] { return std::string(arg) + " needs a value"; };
    if (arg == "--help" || arg == "-h") {
      cl.help = true;
    } else if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--scene") {
      auto v = value();
      if (!v || v->empty()) return missing();
      cl.scene = *v;
    } else if (arg == "--script") {
      auto v = value();
      if (!v || v->empty()) return missing();
      cl.script = *v;
    } else if (arg == "--data-dir") {
      auto v = value();
      if (!v || v->empty()) return missing();
      cl.dataDir = *v;
    } else if (arg == "--content-dir") {
      auto v = value();
      if (!v || v->empty()) return missing();
      cl.contentDir = *v;
    } else if (arg == "--seed") {
      auto v = value();
      if (!v) return missing();
      std::uint64_t seed = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
      if (v->empty() || ec != std::errc() || end != v->data() + v->size())
        return "--seed needs a whole number, not '" + *v + "'";
      cl.seed = seed;
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v || v->empty()) return missing();
      cl.screenshot = *v;
    } else if (arg == "--at") {
      auto v = value();
      if (!v) return missing();
      auto seconds = engine::parseNumber(*v);
      if (!seconds || *seconds < 0 || *seconds > 86400)
        return "--at needs a number of seconds from 0 to 86400, not '" + engine::shown(*v) + "'";
      cl.at = *seconds;
    } else if (arg == "--content-host" || arg == "--ca-file" || arg == "--ads") {
      auto v = value();
      if (!v || v->empty()) return missing();
      engine::net::NetSettings probe;
      (arg == "--content-host" ? probe.contentHost : arg == "--ads" ? probe.adNetwork : probe.caFile) = *v;
      if (auto bad = engine::net::validateNetSettings(probe); !bad.empty()) return std::string(arg) + ": " + bad;
      std::error_code ec;
      if (arg == "--ca-file" && !std::filesystem::is_regular_file(*v, ec)) return "--ca-file: no such file '" + *v + "'";
      (arg == "--content-host" ? cl.contentHost : arg == "--ads" ? cl.ads : cl.caFile) = *v;
    } else {
      return "unknown option '" + std::string(arg) + "' (try --help)";
    }
  }
  if (cl.script && !cl.headless) return "--script needs --headless";
  if (cl.at && !cl.screenshot) return "--at goes with --screenshot";
  if (cl.screenshot && cl.script) return "--screenshot and --script do not go together (scripts have a screenshot command)";
  if (cl.screenshot && !cl.screenshot->ends_with(".png")) return "--screenshot needs a .png file name";
  return std::nullopt;
}

int fail(int code, const std::string& message) {
  std::cerr << "castlebright: " << message << std::endl;
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine cl;
  testers::Options tester;  // --monkey, --autoplay, --record, --replay (app/testers.h)
  if (auto complaint = testers::take(argc, argv, tester)) return fail(2, *complaint);
  if (auto complaint = parse(argc, argv, cl)) return fail(2, *complaint);
  if (auto complaint = testers::prepare(tester, cl.headless, cl.script || cl.screenshot, cl.seed, cl.scene))
    return fail(2, *complaint);
  if (cl.help) {
    std::cout << kUsage;
    return 0;
  }
  if (cl.headless) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // SIGINT and SIGTERM are ours (so the store is flushed on the way out), not SDL's.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);

  engine::SessionOptions options;
  options.contentDir = cl.contentDir;
  options.dataDir = cl.dataDir;
  options.usePrefPath = true;
  options.seed = cl.seed;
  // Scripted runs and headless screenshots draw only when a screenshot asks for the picture;
  // the game's own loop draws every frame, headless or not.
  options.rendering = !cl.headless || (!cl.script && !cl.screenshot && !tester.active());
#ifdef __EMSCRIPTEN__
  // In the browser the page's loop outlives main() (emscripten_set_main_loop below does not come
  // back), so what the frames use lives on the heap for the page's life. Progress is kept in the
  // page's save folder, which the browser keeps.
  if (options.dataDir.empty()) options.dataDir = engine::web::kSaveFolder;
  engine::Session& session = *new engine::Session(options);
#else
  engine::Session session(options);
#endif
  engine::Engine& game = session.engine();

  // The feeds' and house adverts' host, the certificates and the ad network: the data folder's
  // settings.json, then the command line.
  engine::net::NetSettings net;
  std::string complaint;
  if (!session.dataDir().empty() &&
      !engine::net::loadNetSettings(session.dataDir() + "/" + std::string(engine::net::kSettingsFileName), net, complaint))
    engine::log::error(complaint);
  if (cl.contentHost) net.contentHost = *cl.contentHost;
  if (cl.caFile) net.caFile = *cl.caFile;
  if (cl.ads) net.adNetwork = *cl.ads;
  if (auto* n = engine::net::Net::of(game)) n->configure(net);
  // Without a screen nobody would see a browser: links are only logged.
  if (cl.headless)
    engine::net::setLinkOpener([](const std::string& url) {
      engine::log::info("link: " + url);
      return true;
    });

  engine::WindowOptions wo;
  wo.headless = cl.headless;
  // Game audio pauses while the window is minimised.
  wo.onMinimised = [&game](bool minimised) {
    if (auto* audio = game.system<engine::AudioSystem>()) audio->setPaused(minimised);
  };
#ifdef __EMSCRIPTEN__
  engine::AppWindow& window = *new engine::AppWindow(game, wo);
#else
  engine::AppWindow window(game, wo);
#endif
  if (!window.ok()) return fail(1, "no window could be opened");
  // A visible window shows every frame a session runs.
  if (!cl.headless)
    session.setFrameHook([&window] {
      window.pumpEvents();
      window.present();
    });
  installSignalHandlers();
  // A signal stops whatever runs frames (a script's advance, the frames before a screenshot).
  session.setStopCheck([] { return g_stop != 0; });

  if (tester.active()) {
    testers::Runtime rt{cl.headless, [&window](const std::string& png) { return window.screenshot(png); }, {},
                        [] { return g_stop != 0; }};
    if (!cl.headless)
      rt.present = [&window] {
        const bool open = window.pumpEvents();
        window.present();
        return open;
      };
    return stopCode(testers::run(tester, session, rt, cl.scene, *cl.seed));
  }

  if (!session.load(cl.scene)) return fail(1, "the scene '" + cl.scene + "' could not be loaded");

  if (cl.script) {
    engine::ScriptHooks hooks;
    hooks.stopRequested = [] { return g_stop != 0; };
    hooks.screenshot = [&window](const std::string& png) { return window.screenshot(png); };
    engine::ScriptRunner runner(session, std::cout, std::cerr, hooks);
    return stopCode(runner.runFile(*cl.script));
  }

  if (cl.screenshot) {
    session.frames(std::max(1, engine::Session::framesFor(cl.at.value_or(0))));
    if (g_stop) return stopCode(0);
    if (!window.screenshot(*cl.screenshot)) return fail(1, "could not write '" + *cl.screenshot + "'");
    return 0;
  }

#ifdef __EMSCRIPTEN__
  // The browser's loop: one frame per animation frame of the page. The page hears of each scene
  // change once its first frame is drawn; a hidden or closed page flushes the store first.
  engine::web::setLeavingHandler([&session] { session.store().flush(); });
  struct PageFrame {
    engine::Engine* game;
    engine::AppWindow* window;
    std::string scene;
  };
  static PageFrame page{&game, &window, {}};
  emscripten_set_main_loop_arg(
      [](void* arg) {
        auto& f = *static_cast<PageFrame*>(arg);
        f.window->pumpEvents();
        f.game->step(f.window->frameSeconds());
        f.window->present();
        if (f.game->sceneName() != f.scene) engine::web::showScene(f.scene = f.game->sceneName());
      },
      &page, 0, 1);
  return 0;
#endif

  // The game's loop. Headless frames are a fixed 1/60 s, paced to the wall clock so game time
  // keeps to real time; a window paces itself (vsync) and measures its frames.
  using Clock = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::Session::kFrameSeconds));
  auto next = Clock::now();
  while (!g_stop && window.pumpEvents()) {
    game.step(window.frameSeconds());
    window.present();
    if (cl.headless) std::this_thread::sleep_until(next += frame);
  }
  return stopCode(0);
}
