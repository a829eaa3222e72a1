// The portable number forms (used where the standard library lacks the floating-point
// to_chars/from_chars, as in the browser build) must give the library's exact results.
#include "engine/platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks engine::portable's toChars and fromChars against std::to_chars and std::from_chars, using
// the standard library as the reference. Writing is compared as text over a list of edge values
// and seeded random bit patterns; reading is compared by value, stop position and error code over
// hand-picked strings. A final round trip feeds the portable writer's output to the portable
// reader and expects the same bits back.
template <typename T>
std::string libraryText(T v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

template <typename T>
std::string portableText(T v) {
  // 64 bytes leave ample room: the shortest exact form of a double needs at most 24 characters, as
  // in -2.2250738585072014e-308.
  char buf[64];
  auto [end, ec] = engine::portable::toChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(ec, std::errc());
  return std::string(buf, end);
}

// Reinterprets raw bits as a T; a float takes the low 32 bits, so 0x3F800000 gives 1.0f. The copy
// goes through memcpy because reading through a cast pointer would break the aliasing rules.
template <typename T>
T fromBits(std::uint64_t bits) {
  T v;
  if constexpr (sizeof(T) == 4) {
    auto b = static_cast<std::uint32_t>(bits);
    std::memcpy(&v, &b, sizeof v);
  } else {
    std::memcpy(&v, &bits, sizeof v);
  }
  return v;
}

// The fixed seed yields the same values on every run, so a failure can be repeated. Random NaNs
// are left out because their payload does not survive as text, which would break the bitwise round
// trip; NaN has its own test.
template <typename T>
std::vector<T> awkwardValues() {
  using L = std::numeric_limits<T>;
  std::vector<T> values = {0,      -T(0),     1,       -1,       T(0.1),    T(0.0001), T(0.001),  T(1e-5),
                           T(100000), T(1e6),  T(1234567), T(123456), T(1e21),  T(70.51924), T(599.41656),
                           T(1.5),  T(-2.25),  T(1) / 3, L::min(),  L::max(),   L::lowest(), L::denorm_min(),
                           L::epsilon(), L::infinity(), -L::infinity()};
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    T v = fromBits<T>(random());
    if (!std::isnan(v)) values.push_back(v);
  }
  return values;
}

template <typename T>
void expectSameTextAsLibrary() {
  for (T v : awkwardValues<T>()) ASSERT_EQ(portableText(v), libraryText(v)) << "bits of " << libraryText(v);
}

TEST(PortableNumberText, FloatsAreWrittenAsTheLibraryWritesThem) { expectSameTextAsLibrary<float>(); }
TEST(PortableNumberText, DoublesAreWrittenAsTheLibraryWritesThem) { expectSameTextAsLibrary<double>(); }

TEST(PortableNumberText, NanIsWrittenAsTheLibraryWritesIt) {
  EXPECT_EQ(portableText(std::numeric_limits<float>::quiet_NaN()), libraryText(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(portableText(-std::numeric_limits<double>::quiet_NaN()), libraryText(-std::numeric_limits<double>::quiet_NaN()));
}

// 0.125f is written as "0.125", five characters, one more than the buffer holds. On this error the
// returned pointer must be the buffer's end.
TEST(PortableNumberText, TooSmallABufferIsValueTooLarge) {
  char buf[4];
  auto result = engine::portable::toChars(buf, buf + sizeof buf, 0.125f);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buf + sizeof buf);
}

// Reading: the value, how far it read and the error, each as the library has them.
template <typename T>
void expectSameReading(const std::string& text) {
  // Both start at 42 so that a failed read, which leaves its target untouched in the library, must
  // leave ours untouched too.
  T ours = T(42), theirs = T(42);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto a = engine::portable::fromChars(first, last, ours);
  auto b = std::from_chars(first, last, theirs);
  EXPECT_EQ(a.ec, b.ec) << "'" << text << "'";
  EXPECT_EQ(a.ptr - first, b.ptr - first) << "'" << text << "'";
  // NaNs may differ in payload, so being NaN is enough; everything else is compared by bytes,
  // which also tells -0 from 0.
  if (std::isnan(theirs)) EXPECT_TRUE(std::isnan(ours)) << "'" << text << "'";
  else EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << "'" << text << "' read " << ours << ", not " << theirs;
}

TEST(PortableNumberText, ReadingMatchesTheLibraryOnEveryForm) {
  const char* cases[] = {"0", "-0", "1", "-1.5", "70.51924", ".5", "5.", "1e3", "1E-3", "1e", "1e+", "2.5e-x",
                         "1.5abc", "007", "", "-", ".", "+1", " 1", "0x1p3", "0X10", "inf", "-Infinity", "infinit",
                         "nan", "NaN(1a_b)", "nan(", "-nan", "1e999", "-1e999", "1e-999", "3.4028236e38",
                         "1.17549435e-38", "1e-45", "4.9406564584124654e-324", "123456789012345678901234567890",
                         "0.000000000000000000000000000000000000000000001", "1.0000000000000000000000000001"};
  for (const char* text : cases) {
    expectSameReading<float>(text);
    expectSameReading<double>(text);
  }
}

TEST(PortableNumberText, WrittenValuesReadBackExactly) {
  for (float v : awkwardValues<float>()) {
    const std::string text = portableText(v);
    float back = 0;
    auto result = engine::portable::fromChars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << text;
  }
}

}  // namespace
