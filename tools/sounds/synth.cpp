#include "tools/sounds/synth.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <set>
#include <sstream>

namespace sounds {

namespace {

using nlohmann::json;

constexpr double kTwoPi = 2 * std::numbers::pi;

// xorshift32: tiny, and the same numbers on every machine.
struct Noise {
  std::uint32_t state = 0x9E3779B9u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483647.5 - 1.0;
  }
};

double wave(Waveform w, double phase) {
  const double p = phase - std::floor(phase);
  switch (w) {
    case Waveform::Sine: return std::sin(kTwoPi * p);
    case Waveform::Square: return p < 0.5 ? 1.0 : -1.0;
    case Waveform::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Waveform::Saw: return 2 * p - 1;
    case Waveform::Noise: break;
  }
  return 0;
}

double envelopeAt(const Envelope& e, double t, double duration) {
  auto held = [&e](double x) {
    if (x < e.attack) return x / e.attack;
    if (x < e.attack + e.decay) return 1 - (1 - e.sustain) * (x - e.attack) / e.decay;
    return e.sustain;
  };
  const double releaseStart = std::max(0.0, duration - e.release);
  if (t < releaseStart) return held(t);
  if (e.release <= 0) return held(t);
  return std::max(0.0, held(releaseStart) * (duration - t) / e.release);
}

double sweep(const Recipe& r, double u) {
  if (r.exponentialSweep) return r.frequencyFrom * std::pow(r.frequencyTo / r.frequencyFrom, u);
  return r.frequencyFrom + (r.frequencyTo - r.frequencyFrom) * u;
}

// One tone or noise burst of `n` samples into `out` from `at`, before normalisation.
void renderTone(const Recipe& r, double fromHz, double toHz, std::int64_t n, int rate, std::vector<double>& out,
                std::int64_t at, Noise& noise) {
  Recipe shape = r;
  shape.frequencyFrom = fromHz;
  shape.frequencyTo = toHz;
  const double duration = static_cast<double>(n) / rate;
  double phase = 0;
  double lowpassed = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = sweep(shape, n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0);
    double v;
    if (r.waveform == Waveform::Noise) {
      // White noise through a one-pole low-pass whose cutoff follows the sweep: a whoosh.
      const double alpha = 1 - std::exp(-kTwoPi * f / rate);
      lowpassed += alpha * (noise.next() - lowpassed);
      v = lowpassed;
    } else {
      v = wave(r.waveform, phase);
      double total = 1;
      for (const auto& [ratio, amplitude] : r.partials) {
        v += amplitude * wave(r.waveform, phase * ratio);
        total += std::abs(amplitude);
      }
      v /= total;
      phase += f / rate;
    }
    out[static_cast<std::size_t>(at + i)] += v * envelopeAt(r.envelope, t, duration);
  }
}

bool readNumber(const json& j, const char* key, double& out, double lo, double hi, std::string& why) {
  if (!j.contains(key)) return true;
  const json& v = j[key];
  if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
    std::ostringstream text;
    text << '"' << key << "\" must be a number from " << lo << " to " << hi;
    why = text.str();
    return false;
  }
  out = v.get<double>();
  return true;
}

bool readNote(const json& j, Note& note, std::string& why) {
  if (!j.is_string()) {
    why = "each note must be a string such as \"C5:1\" (name, then beats)";
    return false;
  }
  const std::string text = j.get<std::string>();
  const auto colon = text.find(':');
  const std::string name = text.substr(0, colon);
  note.beats = 1;
  if (colon != std::string::npos) {
    try {
      std::size_t used = 0;
      note.beats = std::stod(text.substr(colon + 1), &used);
      if (used != text.size() - colon - 1) throw std::invalid_argument("trailing text");
    } catch (const std::exception&) {
      note.beats = -1;
    }
    if (!(note.beats > 0)) {
      why = "note \"" + text + "\" has no valid beat count";
      return false;
    }
  }
  if (name == "rest" || name == "-") {
    note.frequency = 0;
    return true;
  }
  if (!noteFrequency(name, note.frequency)) {
    why = "note \"" + text + "\" is not a note name such as A4, C#5 or Eb3";
    return false;
  }
  return true;
}

bool readRecipe(const json& j, Recipe& r, std::string& why) {
  if (!j.is_object()) {
    why = "must be an object";
    return false;
  }
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
    why = "needs a \"name\" (a non-empty string)";
    return false;
  }
  r.name = j["name"].get<std::string>();
  for (char c : r.name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') {
      why = "\"name\" may hold only letters, digits, '_' and '-' (it becomes a file name)";
      return false;
    }
  }
  static const std::pair<const char*, Waveform> kWaves[] = {{"sine", Waveform::Sine},
                                                           {"square", Waveform::Square},
                                                           {"triangle", Waveform::Triangle},
                                                           {"saw", Waveform::Saw},
                                                           {"noise", Waveform::Noise}};
  if (j.contains("waveform")) {
    const json& w = j["waveform"];
    auto it = std::find_if(std::begin(kWaves), std::end(kWaves),
                           [&w](const auto& p) { return w.is_string() && w.get<std::string>() == p.first; });
    if (it == std::end(kWaves)) {
      why = "\"waveform\" must be one of sine, square, triangle, saw, noise";
      return false;
    }
    r.waveform = it->second;
  }
  if (j.contains("frequency")) {
    const json& f = j["frequency"];
    if (f.is_number() && f.get<double>() > 0) {
      r.frequencyFrom = r.frequencyTo = f.get<double>();
    } else if (f.is_array() && f.size() == 2 && f[0].is_number() && f[1].is_number() && f[0].get<double>() > 0 &&
               f[1].get<double>() > 0) {
      r.frequencyFrom = f[0].get<double>();
      r.frequencyTo = f[1].get<double>();
    } else {
      why = "\"frequency\" must be a positive number of Hz or [from, to]";
      return false;
    }
  }
  if (j.contains("sweep")) {
    const json& s = j["sweep"];
    if (s == "exponential") r.exponentialSweep = true;
    else if (s == "linear") r.exponentialSweep = false;
    else {
      why = "\"sweep\" must be \"exponential\" or \"linear\"";
      return false;
    }
  }
  if (!readNumber(j, "duration", r.durationSeconds, 0.001, 60, why) || !readNumber(j, "volume", r.volume, 0, 1, why) ||
      !readNumber(j, "tempo", r.tempo, 1, 400, why))
    return false;
  if (j.contains("envelope")) {
    const json& e = j["envelope"];
    if (!e.is_object()) {
      why = "\"envelope\" must be an object {attack, decay, sustain, release}";
      return false;
    }
    if (!readNumber(e, "attack", r.envelope.attack, 0, 60, why) || !readNumber(e, "decay", r.envelope.decay, 0, 60, why) ||
        !readNumber(e, "sustain", r.envelope.sustain, 0, 1, why) ||
        !readNumber(e, "release", r.envelope.release, 0, 60, why)) {
      why = "envelope: " + why;
      return false;
    }
  }
  if (j.contains("partials")) {
    const json& p = j["partials"];
    bool ok = p.is_array();
    for (const json& e : ok ? p : json::array()) {
      if (!e.is_array() || e.size() != 2 || !e[0].is_number() || !e[1].is_number() || e[0].get<double>() <= 0) {
        ok = false;
        break;
      }
      r.partials.emplace_back(e[0].get<double>(), e[1].get<double>());
    }
    if (!ok) {
      why = "\"partials\" must be a list of [ratio, amplitude] pairs with positive ratios";
      return false;
    }
  }
  if (j.contains("notes")) {
    const json& n = j["notes"];
    if (!n.is_array() || n.empty()) {
      why = "\"notes\" must be a non-empty list";
      return false;
    }
    for (const json& e : n) {
      Note note;
      if (!readNote(e, note, why)) return false;
      r.notes.push_back(note);
    }
    if (r.waveform == Waveform::Noise) {
      why = "a melody cannot use the noise waveform";
      return false;
    }
  }
  return true;
}

double samplesPerBeat(const Recipe& r, int rate) { return 60.0 / r.tempo * rate; }

}  // namespace

bool noteFrequency(std::string_view name, double& hz) {
  static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return false;
  int semitone = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
  const int octave = name[i] - '0';
  const int midi = 12 * (octave + 1) + semitone;
  hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
  return true;
}

bool parseRecipes(std::string_view jsonText, int& sampleRate, std::vector<Recipe>& out, std::string& error) {
  json doc;
  try {
    doc = json::parse(jsonText, nullptr, true, true);
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_array()) {
    error = "expected an object with a \"sounds\" list";
    return false;
  }
  sampleRate = 44100;
  if (doc.contains("sampleRate")) {
    const json& r = doc["sampleRate"];
    if (!r.is_number_integer() || r.get<int>() < 8000 || r.get<int>() > 192000) {
      error = "\"sampleRate\" must be a whole number of Hz from 8000 to 192000";
      return false;
    }
    sampleRate = r.get<int>();
  }
  out.clear();
  std::set<std::string> names;
  const json& list = doc["sounds"];
  for (std::size_t i = 0; i < list.size(); ++i) {
    Recipe r;
    std::string why;
    bool ok = readRecipe(list[i], r, why);
    if (ok && !names.insert(r.name).second) {
      why = "the name is used twice";
      ok = false;
    }
    if (!ok) {
      error = "sound " + std::to_string(i + 1);
      if (!r.name.empty()) error += " (\"" + r.name + "\")";
      error += ": " + why;
      return false;
    }
    out.push_back(std::move(r));
  }
  return true;
}

std::int64_t sampleCount(const Recipe& r, int rate) {
  if (r.notes.empty()) return std::llround(r.durationSeconds * rate);
  double beats = 0;
  for (const Note& n : r.notes) beats += n.beats;
  return std::llround(beats * samplesPerBeat(r, rate));
}

std::vector<std::int16_t> render(const Recipe& r, int rate) {
  const std::int64_t total = sampleCount(r, rate);
  std::vector<double> mix(static_cast<std::size_t>(total), 0.0);
  Noise noise;
  if (r.notes.empty()) {
    renderTone(r, r.frequencyFrom, r.frequencyTo, total, rate, mix, 0, noise);
  } else {
    // Note boundaries are rounded from the running beat count, so the melody never drifts and
    // its length is exactly the beats' length: the loop point falls on the beat.
    double beats = 0;
    for (const Note& n : r.notes) {
      const std::int64_t from = std::llround(beats * samplesPerBeat(r, rate));
      beats += n.beats;
      const std::int64_t to = std::llround(beats * samplesPerBeat(r, rate));
      if (n.frequency > 0) renderTone(r, n.frequency, n.frequency, to - from, rate, mix, from, noise);
    }
  }
  double peak = 0;
  for (double v : mix) peak = std::max(peak, std::abs(v));
  const double gain = peak > 0 ? r.volume / peak : 0;
  std::vector<std::int16_t> out(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * gain, -1.0, 1.0) * 32767));
  return out;
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate, std::string& error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  auto u32 = [&f](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&f](std::uint16_t v) {
    f.put(static_cast<char>(v & 0xff));
    f.put(static_cast<char>(v >> 8));
  };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sampleRate));
  u32(static_cast<std::uint32_t>(sampleRate) * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace sounds
