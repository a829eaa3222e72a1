#pragma once
// The sound synthesiser behind cb_make_sounds: reads recipes (content/sounds/recipes.json, see
// content/sounds/README.md) and renders each into 16-bit mono PCM, then a WAV file. Rendering is
// deterministic (noise comes from a fixed-seed generator), so a build makes identical files.
// Square, saw and triangle are built from their harmonics and stop short of the top of the band,
// so nothing folds back or fizzes; an optional low-pass softens them further.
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

// One step of a melody: the frequencies in Hz sounding together (a note, a chord; none = a rest),
// held for `beats` beats.
struct Note {
  std::vector<double> frequencies;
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
  // Harmonics above this many Hz fall away at 12 dB an octave; 0 = none (tones only).
  double lowpassHz = 0;
  // A melody: the envelope shapes every note, whose release rings on after it; tempo in beats
  // per minute.
  double tempo = 120;
  std::vector<Note> notes;
  // A looped melody is exactly its beats long; the ring of its last notes wraps onto its start.
  bool loop = false;
};

// Parses a recipe file. False with a one-line `error` naming the sound and the field at fault.
bool parseRecipes(std::string_view jsonText, int& sampleRate, std::vector<Recipe>& out, std::string& error);
// Frequency in Hz of a note name such as "A4", "C#5" or "Eb3"; false for a malformed name.
bool noteFrequency(std::string_view name, double& hz);
// Renders a recipe at `sampleRate` Hz into sampleCount() samples. A one-shot starts and ends at 0;
// a loop's last sample flows into its first.
std::vector<std::int16_t> render(const Recipe& recipe, int sampleRate);
// Length of a rendered recipe in samples: round(duration * rate) for a tone; for a melody its
// beats, plus the last note's release unless it loops.
std::int64_t sampleCount(const Recipe& recipe, int sampleRate);
// Writes 16-bit mono PCM as a WAV file; false with `error` set on failure.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate, std::string& error);

}  // namespace sounds
