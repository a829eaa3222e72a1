#pragma once
// Floating-point numbers to and from text with std::to_chars / std::from_chars results, also
// where the standard library lacks their floating-point forms (the browser build's). The
// portable:: forms are always built, so the native tests hold them to the library's results;
// engine::toChars / engine::fromChars pick the library's where it has them.
//
// toChars writes the shortest text that reads back as the same value, fixed or scientific,
// whichever is shorter (fixed on a tie), as std::to_chars(first, last, value) does. fromChars
// reads what std::from_chars in the general format reads: an optional '-', then decimal digits
// with an optional point and exponent, or inf, infinity or nan; no leading space or '+'.
#include <cerrno>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

namespace portable {

template <typename T>
std::to_chars_result toChars(char* first, char* last, T value) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  std::string out;
  if (std::signbit(value)) out += '-';
  if (std::isnan(value)) {
    out += "nan";
  } else if (std::isinf(value)) {
    out += "inf";
  } else if (value == 0) {
    out += '0';
  } else {
    // The fewest significant digits that read back as the value.
    constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
    char sci[48];
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(std::fabs(value)));
      T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(sci, nullptr)) : static_cast<T>(std::strtod(sci, nullptr));
      if (back == std::fabs(value)) break;
    }
    // sci is "D[.DDD]e±XX": its digits without trailing zeros, and its exponent.
    const char* e = std::strchr(sci, 'e');
    std::string mantissa;
    for (const char* c = sci; c < e; ++c)
      if (*c != '.') mantissa += *c;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int exponent = std::atoi(e + 1);
    const int n = static_cast<int>(mantissa.size());

    std::string scientific = mantissa.substr(0, 1);
    if (n > 1) scientific += '.' + mantissa.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += tail;

    std::string fixed;
    if (exponent >= 0) {
      // A whole number longer than its shortest digits is written with its exact digits (as
      // short, and nearer the value than zeros would be).
      if (n <= exponent + 1) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
      } else fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + '.' + mantissa.substr(static_cast<std::size_t>(exponent + 1));
    } else {
      fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    out += fixed.size() <= scientific.size() ? fixed : scientific;
  }
  if (out.size() > static_cast<std::size_t>(last - first)) return {last, std::errc::value_too_large};
  std::memcpy(first, out.data(), out.size());
  return {first + out.size(), std::errc()};
}

template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
  static_assert(std::is_same_v<T, float> || std::is_same_v<T, double>);
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  auto startsWith = [&](const char* at, const char* word) {
    for (; *word; ++word, ++at)
      if (at >= last || lower(*at) != *word) return false;
    return true;
  };
  // What may be read: the accepted text is copied out with its end marked, so that strtod sees
  // nothing beyond `last` and no form of its own (hexadecimal, leading space, '+').
  std::string text(first, p);
  if (startsWith(p, "nan") || startsWith(p, "inf")) {
    const bool nan = lower(*p) == 'n';
    const std::size_t length = nan ? 3 : (startsWith(p, "infinity") ? 8 : 3);
    text.append(p, length);
    p += length;
    // nan(chars) as from_chars takes it.
    if (nan && p < last && *p == '(') {
      const char* q = p + 1;
      while (q < last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    value = static_cast<T>(nan ? (text[0] == '-' ? -NAN : NAN) : (text[0] == '-' ? -INFINITY : INFINITY));
    return {p, std::errc()};
  }
  const char* digitsStart = p;
  bool anyDigit = false;
  while (p < last && *p >= '0' && *p <= '9') ++p, anyDigit = true;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && *p >= '0' && *p <= '9') ++p, anyDigit = true;
  }
  if (!anyDigit) return {first, std::errc::invalid_argument};
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    if (q < last && *q >= '0' && *q <= '9') {
      while (q < last && *q >= '0' && *q <= '9') ++q;
      p = q;
    }
  }
  text.append(digitsStart, p);
  errno = 0;
  const T parsed = std::is_same_v<T, float> ? static_cast<T>(std::strtof(text.c_str(), nullptr))
                                            : static_cast<T>(std::strtod(text.c_str(), nullptr));
  // Too large, or too small for anything but zero: out of range, the value left alone.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {p, std::errc::result_out_of_range};
  value = parsed;
  return {p, std::errc()};
}

}  // namespace portable

template <typename T>
std::to_chars_result toChars(char* first, char* last, T value) {
#if defined(__cpp_lib_to_chars)
  return std::to_chars(first, last, value);
#else
  return portable::toChars(first, last, value);
#endif
}

template <typename T>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, value);
#else
  return portable::fromChars(first, last, value);
#endif
}

}  // namespace engine
