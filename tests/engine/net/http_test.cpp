// Downloads against the real promotion server: what arrives, how each failure reads, the limits
// a request sets, and that the frame loop never waits for the network.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/registry_impl.h"
#include "engine/net/curl_api.h"
#include "engine/net/picture.h"
#include "tests/engine/net/net_fixture.h"

using namespace engine;
using engine::testing::NetFixture;
using engine::testing::kFrameSeconds;

namespace {

class FeedReader : public Behaviour {
  ENGINE_COMPONENT(FeedReader)
 public:
  std::string feed;
  int framesWaited = 0;
  Sequence Read() {
    auto d = net::downloadText("mobileGameAd.xml");
    co_await waitFor(d);
    feed = d->ok() ? d->text() : "failed: " + d->error();
  }
  void onFrame() override {
    if (feed.empty()) ++framesWaited;
  }
};
void FeedReader::describe(TypeBuilder<FeedReader>&) {}
ENGINE_REGISTER(FeedReader)

using Downloads = NetFixture;

TEST_F(Downloads, FeedsAndPicturesArriveOnTheMainThreadDuringAFrame) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id calledOn;
  int calls = 0;
  auto feed = net::downloadText("mobileGameAd2.xml", {}, [&](const net::Download& d) {
    calledOn = std::this_thread::get_id();
    ++calls;
    EXPECT_TRUE(d.ok());
  });
  EXPECT_FALSE(feed->isDone()) << "a request returns before its answer";
  auto icon = net::downloadImage("games/castle-quest.png");
  ASSERT_TRUE(arrive(feed));
  ASSERT_TRUE(arrive(icon));
  engine->step(kFrameSeconds);

  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledOn, mainThread);
  EXPECT_EQ(feed->resolvedUrl(), server->base() + "mobileGameAd2.xml");
  EXPECT_EQ(feed->httpStatus(), 200);
  // The server wrote its own address into the feed, so the icon addresses are absolute.
  EXPECT_NE(feed->text().find("<icon>" + server->base() + "games/star-garden.png</icon>"), std::string::npos);
  EXPECT_NE(feed->text().find("&amp;list=2"), std::string::npos) << "the body arrives as written";

  ASSERT_TRUE(icon->ok()) << icon->error();
  ASSERT_TRUE(icon->sprite());
  EXPECT_EQ(icon->sprite()->pixelWidth(), 128);
  EXPECT_EQ(icon->sprite()->pixelHeight(), 128);
  EXPECT_FLOAT_EQ(icon->sprite()->size.x, 1.28f);
  EXPECT_EQ(icon->sprite()->pivot, (Vec2{0.5f, 0.5f}));
  EXPECT_FALSE(icon->sprite()->placeholder);
  EXPECT_TRUE(netErrors().empty());
  EXPECT_EQ(net()->inFlight(), 0u);
}

TEST_F(Downloads, ATimedSequenceWaitingForAFeedResumesWhenItHasArrived) {
  auto obj = engine->createObject("Loader");
  auto reader = obj.add<FeedReader>();
  reader->startSequence(reader->Read(), "Read");
  ASSERT_TRUE(runUntil([&] { return !reader->feed.empty(); }));
  EXPECT_EQ(reader->feed.rfind("<?xml", 0), 0u) << reader->feed;
  EXPECT_GT(reader->framesWaited, 0) << "frames went on while the feed was on its way";
}

TEST_F(Downloads, AnAbsoluteAddressAndARedirectWithinHttpsAreFollowed) {
  // A host given without its closing slash, and a path with a leading one, still meet.
  std::string host = server->base();
  host.pop_back();
  net()->configure({.contentHost = host, .caFile = server->caFile()});
  EXPECT_EQ(net::resolveUrl("/house-ads.json"), server->base() + "house-ads.json");
  auto direct = net::downloadText(server->base() + "house-ads.json");
  auto moved = net::downloadText("redirect/house-ads.json");
  ASSERT_TRUE(arrive(direct));
  ASSERT_TRUE(arrive(moved));
  ASSERT_TRUE(direct->ok()) << direct->error();
  ASSERT_TRUE(moved->ok()) << moved->error();
  EXPECT_EQ(moved->text(), direct->text());
}

struct Refusal {
  const char* what;
  const char* path;
  net::RequestOptions options;
  const char* reason;
};

TEST_F(Downloads, RequestsBeyondTheirLimitsFailWithOneErrorLineEach) {
  const Refusal cases[] = {
      {"a redirect to http", "redirect-http/mobileGameAd.xml", {}, "redirect to a non-https address was refused"},
      {"a redirect with none allowed", "redirect/mobileGameAd.xml", {.maxRedirects = 0}, "more than 0 redirects"},
      {"a feed over its cap", "mobileGameAd.xml", {.maxBytes = 100}, "larger than the 100 bytes allowed"},
      {"a missing file", "no-such-feed.xml", {}, "HTTP 404"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = netErrors().size();
    auto d = net::downloadText(c.path, c.options);
    ASSERT_TRUE(arrive(d));
    EXPECT_EQ(d->state(), net::Download::State::Failed);
    EXPECT_NE(d->error().find(c.reason), std::string::npos) << d->error();
    EXPECT_TRUE(d->text().empty()) << "an error page is not handed on";
    auto errors = netErrors();
    ASSERT_EQ(errors.size(), before + 1);
    EXPECT_NE(errors.back().find(c.path), std::string::npos) << errors.back();
  }
}

TEST_F(Downloads, PicturesOverTheirByteCapOrDeclaredSizeAreRefused) {
  const Refusal cases[] = {
      {"bytes", "games/star-garden-wide.png", {.maxBytes = 1000}, "larger than the 1000 bytes allowed"},
      {"declared size", "games/castle-quest.png", {.maxImageSide = 64}, "declares 128x128 pixels"},
      {"not a picture", "house-ads.json", {}, "not a PNG or JPEG"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    auto d = net::downloadImage(c.path, c.options);
    ASSERT_TRUE(arrive(d));
    EXPECT_FALSE(d->ok());
    EXPECT_FALSE(d->sprite());
    EXPECT_NE(d->error().find(c.reason), std::string::npos) << d->error();
  }
  // A cap the picture fits in lets it through.
  auto fits = net::downloadImage("games/castle-quest.png", {.maxBytes = 4096, .maxImageSide = 128});
  ASSERT_TRUE(arrive(fits));
  EXPECT_TRUE(fits->ok()) << fits->error();
  EXPECT_EQ(netErrors().size(), 3u);
}

TEST_F(Downloads, WithoutTheServersCertificateTheAnswerIsNotTrusted) {
  net()->configure({.contentHost = server->base()});
  auto d = net::downloadText("mobileGameAd.xml");
  ASSERT_TRUE(arrive(d));
  EXPECT_FALSE(d->ok());
  EXPECT_NE(d->error().find("certificate not trusted"), std::string::npos) << d->error();
  EXPECT_EQ(netErrors().size(), 1u);
}

TEST_F(Downloads, AddressesThatCannotBeFetchedFailAtOnceAndTellTheirCallbackOnTheNextFrame) {
  struct Case {
    const char* url;
    const char* reason;
    bool host;
  } cases[] = {
      {"mobileGameAd.xml", "no content host is set", false},
      {"http://127.0.0.1/mobileGameAd.xml", "only https addresses", true},
      {"file:///etc/passwd", "only https addresses", true},
      {"//127.0.0.1/mobileGameAd.xml", "only https addresses", true},
      {"games/a b.png", "spaces or control characters", true},
      {"", "an empty address", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    net()->configure({.contentHost = c.host ? server->base() : ""});
    const std::size_t before = netErrors().size();
    int calls = 0;
    auto d = net::downloadText(c.url, {}, [&](const net::Download&) { ++calls; });
    EXPECT_EQ(d->state(), net::Download::State::Failed) << "failed on return";
    EXPECT_NE(d->error().find(c.reason), std::string::npos) << d->error();
    EXPECT_EQ(netErrors().size(), before + 1);
    EXPECT_EQ(calls, 0) << "never inside the call";
    engine->step(kFrameSeconds);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(Downloads, ACancelledDownloadIsSilentAndAnEngineGoingCancelsWhatRuns) {
  int calls = 0;
  auto count = [&](const net::Download&) { ++calls; };
  auto cancelled = net::downloadText("mobileGameAd.xml", {}, count);
  cancelled->cancel();
  EXPECT_EQ(cancelled->state(), net::Download::State::Cancelled);
  auto other = net::downloadText("mobileGameAd2.xml", {}, count);
  ASSERT_TRUE(arrive(other));
  engine->step(kFrameSeconds);
  EXPECT_EQ(calls, 1) << "only the download that was not cancelled calls back";
  EXPECT_EQ(cancelled->state(), net::Download::State::Cancelled);

  // Transfers started just before the engine goes are cancelled with it, and it goes at once.
  auto running = net::downloadText("redirect/mobileGameAd.xml", {}, count);
  auto left = net::downloadImage("games/fish-pond.png", {}, count);
  const auto start = std::chrono::steady_clock::now();
  engine.reset();
  EXPECT_LT((std::chrono::steady_clock::now() - start), std::chrono::seconds(2));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(running->state(), net::Download::State::Cancelled);
  EXPECT_EQ(left->state(), net::Download::State::Cancelled);
  EXPECT_TRUE(netErrors().empty()) << netErrors().front();
}

TEST_F(Downloads, FramesStayShortWhileManyDownloadsRun) {
  std::vector<net::DownloadRef> all;
  for (int round = 0; round < 4; ++round) {
    for (const char* icon : {"games/star-garden.png", "games/moon-bakery.png", "games/tulip-town.png",
                             "house/full-castle.png", "house/full-garden.png", "house/banner-castle.png"})
      all.push_back(net::downloadImage(icon));
    all.push_back(net::downloadText("mobileGameAd2.xml"));
  }
  // A frame during which the system took the thread away for someone else (a busy machine)
  // says nothing about our code and is left out; waiting on our own threads would be a
  // voluntary switch, and is kept.
  auto preemptions = [] {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
  };
  std::chrono::steady_clock::duration longest{};
  int measured = 0, frames = 0;
  const bool done = runUntil([&] {
    const long before = preemptions();
    const auto t0 = std::chrono::steady_clock::now();
    engine->step(kFrameSeconds);
    const auto took = std::chrono::steady_clock::now() - t0;
    ++frames;
    if (preemptions() == before) {
      ++measured;
      longest = std::max(longest, took);
    }
    return std::all_of(all.begin(), all.end(), [](auto& d) { return d->isDone(); });
  });
  ASSERT_TRUE(done);
  for (auto& d : all) EXPECT_TRUE(d->ok()) << d->url() << ": " << d->error();
  EXPECT_GT(measured, frames / 2);
  const double longestMs = std::chrono::duration<double, std::milli>(longest).count();
  EXPECT_LT(longestMs, 16.0);
}

// ---- Each fault mode of the server: one error line, nothing else goes wrong ------------------

struct FaultCase {
  const char* mode;
  const char* path;
  net::Download::Kind kind;
  const char* reason;
};

class FaultyServer : public NetFixture, public ::testing::WithParamInterface<FaultCase> {
 protected:
  std::string fault() const override { return GetParam().mode; }
};

TEST_P(FaultyServer, GivesOneErrorLineAndTheFramesGoOn) {
  const FaultCase& c = GetParam();
  // slow answers after 10 s: a short total timeout ends the wait first.
  net::RequestOptions options{.totalTimeoutMs = std::string(c.mode) == "slow" ? 800 : 10000};
  auto d = c.kind == net::Download::Kind::Text ? net::downloadText(c.path, options) : net::downloadImage(c.path, options);
  ASSERT_TRUE(arrive(d, 20));
  EXPECT_EQ(d->state(), net::Download::State::Failed);
  EXPECT_NE(d->error().find(c.reason), std::string::npos) << d->error();
  ASSERT_EQ(netErrors().size(), 1u);
  EXPECT_NE(netErrors()[0].find(c.path), std::string::npos);
  for (int i = 0; i < 10; ++i) engine->step(kFrameSeconds);
  EXPECT_EQ(netErrors().size(), 1u) << "nothing more is written later";
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, FaultyServer,
    ::testing::Values(FaultCase{"404", "mobileGameAd.xml", net::Download::Kind::Text, "HTTP 404"},
                      FaultCase{"500", "mobileGameAd2.xml", net::Download::Kind::Text, "HTTP 500"},
                      FaultCase{"slow", "mobileGameAd.xml", net::Download::Kind::Text, "timed out"},
                      FaultCase{"truncated", "games/star-garden-wide.png", net::Download::Kind::Image, "cut short"},
                      FaultCase{"malformed", "games/star-garden-wide.png", net::Download::Kind::Image,
                                "cannot be decoded"},
                      FaultCase{"huge", "mobileGameAd.xml", net::Download::Kind::Text, "larger than the 1048576 bytes"}),
    [](const auto& info) { return std::string(info.param.mode == std::string("404") ? "NotFound"
                                              : info.param.mode == std::string("500") ? "ServerError"
                                                                                      : info.param.mode); });

// A malformed feed arrives as it was sent: it is the parser's part to refuse it.
class MalformedFeed : public NetFixture {
 protected:
  std::string fault() const override { return "malformed"; }
};

TEST_F(MalformedFeed, ArrivesUnchangedForTheParserToRefuse) {
  auto d = net::downloadText("mobileGameAd.xml");
  ASSERT_TRUE(arrive(d));
  ASSERT_TRUE(d->ok()) << d->error();
  EXPECT_NE(d->text().find("<game><na"), std::string::npos);
  EXPECT_TRUE(netErrors().empty());
}

// ---- Picture headers, read before anything is decoded ---------------------------------------

TEST(PictureHeaders, GiveTheDeclaredSizeOrARefusal) {
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                         0,    0,   0x01, 0x2c, 0, 0, 0, 0x64, 8, 6, 0, 0, 0};
  // SOI, an APP0 segment to skip, then a baseline frame of 40 rows by 70 columns.
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F', 0xFF, 0xC0, 0x00, 0x11,
                                          0x08, 0x00, 0x28, 0x00, 0x46, 0x03};
  const std::vector<std::uint8_t> jpegWithoutFrame = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 'J', 'F', 0xFF, 0xDA, 0x00, 0x02};
  const std::vector<std::uint8_t> pngCut(png.begin(), png.begin() + 20);
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  struct Case {
    const char* what;
    const std::vector<std::uint8_t>* bytes;
    bool ok;
    int width, height;
    const char* reason;
  } cases[] = {
      {"png", &png, true, 300, 100, ""},
      {"jpeg", &jpeg, true, 70, 40, ""},
      {"jpeg without a frame", &jpegWithoutFrame, false, 0, 0, "declares no size"},
      {"png cut short", &pngCut, false, 0, 0, "cut short"},
      {"gif", &gif, false, 0, 0, "not a PNG or JPEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net::detail::PictureHeader header;
    std::string error;
    EXPECT_EQ(net::detail::readPictureHeader(*c.bytes, header, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(header.width, c.width);
      EXPECT_EQ(header.height, c.height);
    } else {
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
}

}  // namespace

// ---- The download library, opened with the first download -----------------------------------

TEST(DownloadLibrary, OpensWhenAskedAndAMissingOneGivesItsReason) {
  net::detail::CurlApi api{};
  std::string why;
  EXPECT_FALSE(net::detail::openCurl("/nonexistent/libcurl.so.4", api, why));
  EXPECT_NE(why.find("the download library /nonexistent/libcurl.so.4 cannot be loaded"), std::string::npos) << why;
  EXPECT_FALSE(net::detail::openCurl("libc.so.6", api, why));  // a library without the calls
  EXPECT_NE(why.find("has no curl_global_init"), std::string::npos) << why;
  ASSERT_NE(net::detail::curlApi(why), nullptr) << why;
  EXPECT_STREQ(net::detail::curlApi(why)->easy_strerror(CURLE_OK), "No error");
}
