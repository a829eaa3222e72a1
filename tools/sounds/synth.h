#pragma once
// The sound synthesiser behind cb_make_sounds: reads recipes (content/sounds/recipes.json, see
// content/sounds/README.md) and renders each into 16-bit mono PCM, then a WAV file. Rendering is
// deterministic (noise comes from a fixed-seed generator), so a build makes identical files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sounds {

enum class Waveform { Sine, Square, Triangle, Saw, Noise };

// Attack, decay and release in seconds; sustain is a level 0..1 held between decay and release.
struct Envelope {
  double attack = 0.005;
  double decay = 0.05;
  double sustain = 0.7;
  double release = 0.05;
};

// One note of a melody: a frequency in Hz (0 = a rest) lasting `beats` beats.
struct Note {
  double frequency = 0;
  double beats = 1;
};

struct Recipe {
  std::string name;
  Waveform waveform = Waveform::Sine;
  // Pitch, or the noise filter's cutoff, glides from `frequencyFrom` to `frequencyTo` Hz.
  double frequencyFrom = 440;
  double frequencyTo = 440;
  bool exponentialSweep = true;  // even steps in pitch rather than in Hz
  Envelope envelope;
  double durationSeconds = 0.2;  // ignored for melodies: their notes set the length
  double volume = 0.8;           // peak level 0..1
  // Extra partials as (frequency ratio, amplitude); the fundamental is (1, 1).
  std::vector<std::pair<double, double>> partials;
  // A melody: the envelope shapes every note; tempo in beats per minute.
  double tempo = 120;
  std::vector<Note> notes;
};

// Parses a recipe file. False with a one-line `error` naming the sound and the field at fault.
bool parseRecipes(std::string_view jsonText, int& sampleRate, std::vector<Recipe>& out, std::string& error);
// Frequency in Hz of a note name such as "A4", "C#5" or "Eb3"; false for a malformed name.
bool noteFrequency(std::string_view name, double& hz);
// Renders a recipe at `sampleRate` Hz: round(duration * rate) samples, starting and ending at 0.
std::vector<std::int16_t> render(const Recipe& recipe, int sampleRate);
// Length of a rendered recipe in samples (melodies: the sum of their notes).
std::int64_t sampleCount(const Recipe& recipe, int sampleRate);
// Writes 16-bit mono PCM as a WAV file; false with `error` set on failure.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate, std::string& error);

}  // namespace sounds
