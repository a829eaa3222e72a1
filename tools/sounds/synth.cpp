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
// Tones stop at this fraction of the sample rate (19.8 kHz at 44.1 kHz), fading out from kFadeFrom.
constexpr double kTopOfBand = 0.45;
constexpr double kFadeFrom = 0.35;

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

// Amplitude of harmonic `k` in the wave's sine series, scaled so the ideal wave peaks at 1. Sine
// series start every wave at 0: the square and the saw at the middle of their step, the triangle
// on its way up.
double harmonicAmplitude(Waveform w, int k) {
  const bool odd = k % 2 == 1;
  switch (w) {
    case Waveform::Sine: return k == 1 ? 1.0 : 0.0;
    case Waveform::Square: return odd ? 4 / (std::numbers::pi * k) : 0.0;
    case Waveform::Saw: return (odd ? 2 : -2) / (std::numbers::pi * k);
    case Waveform::Triangle: return odd ? ((k / 2) % 2 == 0 ? 8 : -8) / (std::numbers::pi * std::numbers::pi * k * k) : 0.0;
    case Waveform::Noise: break;
  }
  return 0;
}

// What a harmonic at `hz` keeps: harmonics fade out before the top of the band (so a glide brings
// them in and out smoothly and none folds back), and the recipe's low-pass softens the rest.
double harmonicGain(double hz, int rate, double lowpassHz) {
  const double top = kTopOfBand * rate;
  const double fadeFrom = kFadeFrom * rate;
  if (hz >= top) return 0;
  double gain = hz <= fadeFrom ? 1.0 : 0.5 + 0.5 * std::cos(std::numbers::pi * (hz - fadeFrom) / (top - fadeFrom));
  if (lowpassHz > 0) {
    const double x = hz / lowpassHz;
    gain /= std::sqrt(1 + x * x * x * x);
  }
  return gain;
}

// One partial of a tone: a band-limited wave built from its harmonics. The harmonics' weights are
// worked out again only when the pitch moves.
struct Partial {
  double ratio = 1;
  double amplitude = 1;
  double phase = 0;  // in cycles
  double weightsHz = -1;
  std::vector<double> weights;  // harmonic k + 1 at weights[k]

  double next(Waveform w, double hz, int rate, double lowpassHz) {
    const double f = hz * ratio;
    if (f != weightsHz) {
      weightsHz = f;
      weights.clear();
      for (int k = 1; k * f < kTopOfBand * rate; ++k) weights.push_back(harmonicAmplitude(w, k) * harmonicGain(k * f, rate, lowpassHz));
    }
    // sin(kx) for every k by the recurrence sin((k+1)x) = 2 cos(x) sin(kx) - sin((k-1)x).
    const double x = kTwoPi * phase;
    const double twoCos = 2 * std::cos(x);
    double before = 0;
    double now = std::sin(x);
    double v = 0;
    for (double weight : weights) {
      v += weight * now;
      const double after = twoCos * now - before;
      before = now;
      now = after;
    }
    phase += f / rate;
    phase -= std::floor(phase);
    return amplitude * v;
  }
};

// A two-pole low-pass section; its cutoff may move every sample (a glide of the noise filter).
struct LowPassSection {
  double q = 0.7071;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double next(double in, double hz, int rate) {
    const double w = kTwoPi * std::min(hz, kTopOfBand * rate) / rate;
    const double alpha = std::sin(w) / (2 * q);
    const double c = std::cos(w);
    const double a0 = 1 + alpha;
    const double b0 = (1 - c) / 2 / a0;
    const double out = b0 * in + 2 * b0 * x1 + b0 * x2 + (2 * c * y1 - (1 - alpha) * y2) / a0;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    return out;
  }
};

// The level at `t` seconds of a sound held for `heldSeconds`: a smooth rise over the attack, a fall
// to the sustain level over the decay, then after the hold a smooth fall to 0 over the release.
// The rise and the fall start and end flat, so neither clicks.
double envelopeAt(const Envelope& e, double t, double heldSeconds) {
  auto held = [&e](double x) {
    if (x < e.attack) return 0.5 - 0.5 * std::cos(std::numbers::pi * x / e.attack);
    if (x < e.attack + e.decay) return 1 - (1 - e.sustain) * (x - e.attack) / e.decay;
    return e.sustain;
  };
  if (t < heldSeconds || e.release <= 0) return held(t);
  const double into = (t - heldSeconds) / e.release;
  if (into >= 1) return 0;
  return held(heldSeconds) * (0.5 + 0.5 * std::cos(std::numbers::pi * into));
}

double sweep(const Recipe& r, double u) {
  if (r.exponentialSweep) return r.frequencyFrom * std::pow(r.frequencyTo / r.frequencyFrom, u);
  return r.frequencyFrom + (r.frequencyTo - r.frequencyFrom) * u;
}

// One tone or noise burst into `out` from `at`, before normalisation: held for `held` samples,
// then ringing out over `ring` more. The pitch (or the noise cutoff) glides over the whole sound.
void renderTone(const Recipe& r, double fromHz, double toHz, std::int64_t held, std::int64_t ring, int rate,
                std::vector<double>& out, std::int64_t at, Noise& noise) {
  Recipe shape = r;
  shape.frequencyFrom = fromHz;
  shape.frequencyTo = toHz;
  const std::int64_t n = held + ring;
  const double heldSeconds = static_cast<double>(held) / rate;
  std::vector<Partial> partials{Partial{}};
  double total = 1;
  for (const auto& [ratio, amplitude] : r.partials) {
    partials.push_back(Partial{ratio, amplitude});
    total += std::abs(amplitude);
  }
  // White noise through a four-pole low-pass (two sections) whose cutoff follows the sweep: a
  // whoosh that stays soft above its cutoff.
  LowPassSection lowA{0.5412}, lowB{1.3066};
  for (std::int64_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double f = sweep(shape, n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0);
    double v = 0;
    if (r.waveform == Waveform::Noise) {
      v = lowB.next(lowA.next(noise.next(), f, rate), f, rate);
    } else {
      for (Partial& p : partials) v += p.next(r.waveform, f, rate, r.lowpassHz);
      v /= total;
    }
    out[static_cast<std::size_t>(at + i)] += v * envelopeAt(r.envelope, t, heldSeconds);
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
  note.frequencies.clear();
  if (name == "rest" || name == "-") return true;
  // A chord joins its notes with '+': "C4+E4+G4".
  for (std::size_t from = 0;;) {
    const std::size_t plus = std::min(name.find('+', from), name.size());
    double hz = 0;
    if (!noteFrequency(std::string_view(name).substr(from, plus - from), hz)) {
      why = "note \"" + text + "\" is not a note name such as A4, C#5 or Eb3, nor a chord such as C4+E4+G4";
      return false;
    }
    note.frequencies.push_back(hz);
    if (plus == name.size()) return true;
    from = plus + 1;
  }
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
      !readNumber(j, "tempo", r.tempo, 1, 400, why) || !readNumber(j, "lowpass", r.lowpassHz, 20, 20000, why))
    return false;
  if (r.lowpassHz > 0 && r.waveform == Waveform::Noise) {
    why = "\"lowpass\" is for tones: a noise's \"frequency\" is already its cutoff";
    return false;
  }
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
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) {
      why = "\"loop\" must be true or false";
      return false;
    }
    r.loop = j["loop"].get<bool>();
    if (r.loop && r.notes.empty()) {
      why = "\"loop\" needs \"notes\": only a melody of whole beats loops";
      return false;
    }
  }
  return true;
}

double samplesPerBeat(const Recipe& r, int rate) { return 60.0 / r.tempo * rate; }

std::int64_t beatSamples(const Recipe& r, int rate) {
  double beats = 0;
  for (const Note& n : r.notes) beats += n.beats;
  return std::llround(beats * samplesPerBeat(r, rate));
}

std::int64_t releaseSamples(const Recipe& r, int rate) { return std::llround(r.envelope.release * rate); }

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
  return beatSamples(r, rate) + (r.loop ? 0 : releaseSamples(r, rate));
}

std::vector<std::int16_t> render(const Recipe& r, int rate) {
  const std::int64_t total = sampleCount(r, rate);
  Noise noise;
  std::vector<double> mix;
  if (r.notes.empty()) {
    mix.assign(static_cast<std::size_t>(total), 0.0);
    const std::int64_t ring = std::min(total, releaseSamples(r, rate));
    renderTone(r, r.frequencyFrom, r.frequencyTo, total - ring, ring, rate, mix, 0, noise);
  } else {
    // Each note is held for its beats and then rings out over the release, under whatever comes
    // next. Note boundaries are rounded from the running beat count, so the melody never drifts
    // and its beats end exactly on a sample: the loop point falls on the beat.
    const std::int64_t beatsLength = beatSamples(r, rate);
    const std::int64_t ring = releaseSamples(r, rate);
    mix.assign(static_cast<std::size_t>(beatsLength + ring), 0.0);
    double beats = 0;
    for (const Note& n : r.notes) {
      const std::int64_t from = std::llround(beats * samplesPerBeat(r, rate));
      beats += n.beats;
      const std::int64_t to = std::llround(beats * samplesPerBeat(r, rate));
      for (double hz : n.frequencies) renderTone(r, hz, hz, to - from, ring, rate, mix, from, noise);
    }
    // A loop plays its start again right after its end, so the ring past the end sounds there.
    if (r.loop && beatsLength > 0) {
      for (std::size_t i = static_cast<std::size_t>(beatsLength); i < mix.size(); ++i)
        mix[i % static_cast<std::size_t>(beatsLength)] += mix[i];
      mix.resize(static_cast<std::size_t>(beatsLength));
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
