/*
 * Renders sound clips from JSON recipes and writes them as WAV files for the game to fall back on.
 * InstallForApp calls MakeMissing, which skips clips that have a dropped-in file or an unchanged
 * recipe and sends the rest through Render and Wav. Render mixes tones into a float buffer,
 * directly for effects or through AddTrack for music, and scales the result to 16 bits. Recipe
 * values are clamped or given defaults on the way in, so one odd field does not stop the run.
 */
#include "shell/sound_recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numbers>
#include <sstream>

#include "engine/audio/audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace oak {

namespace {

constexpr double kMaxEffectSeconds = 5;
constexpr double kMaxMusicSeconds = 60;
constexpr const char* kStampFile = "recipes.stamp";

double Num(const nlohmann::json& o, const char* key, double fallback) {
  auto it = o.find(key);
  return it != o.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string Str(const nlohmann::json& o, const char* key, const char* fallback) {
  auto it = o.find(key);
  return it != o.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A number is taken as hertz and a string as a note name. A misspelt note gives 0, not the
// fallback; the fallback is for a missing key or another type.
double Frequency(const nlohmann::json& o, const char* key, double fallback) {
  auto it = o.find(key);
  if (it == o.end()) return fallback;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return SoundRecipes::NoteFrequency(it->get<std::string>());
  return fallback;
}

enum class Wave { Sine, Square, Triangle, Saw, Noise };

Wave WaveOf(const std::string& name) {
  if (name == "square") return Wave::Square;
  if (name == "triangle") return Wave::Triangle;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  return Wave::Sine;
}

struct Tone {
  double start = 0, duration = 0.1, f = 440, f2 = 440, vol = 0.5, attack = 0.005, decay = 0;
  Wave wave = Wave::Sine;
};

// Adds one tone into the mix: a phase-accumulated oscillator gliding from f to f2, an attack
// ramp, an exponential decay and a short fade at the end so no clip clicks.
void AddTone(std::vector<float>& mix, const Tone& t) {
  const int rate = SoundRecipes::kSampleRate;
  const size_t first = static_cast<size_t>(std::max(0.0, t.start) * rate);
  const size_t count = static_cast<size_t>(std::max(0.0, t.duration) * rate);
  if (count == 0) return;
  if (mix.size() < first + count) mix.resize(first + count, 0.0f);
  // At most 12 ms, and never more than a quarter of the tone: a tone of 0.02 s fades over its last
  // 5 ms.
  const double fade = std::min(0.012, t.duration / 4);
  double phase = 0;
  // Seeded from the frequency alone, so the same recipe gives the same samples on each render.
  uint32_t noise = 0x9e3779b9u ^ static_cast<uint32_t>(t.f * 131);
  float held = 0;
  for (size_t i = 0; i < count; ++i) {
    const double time = static_cast<double>(i) / rate;
    const double k = static_cast<double>(i) / static_cast<double>(count);
    const double f = t.f + (t.f2 - t.f) * k;
    // Adding up the phase keeps the wave continuous while f glides; computing it from f times time
    // would bend the pitch wrongly. It is wrapped to stay from 0 up to 1, which the shapes below
    // rely on.
    phase += f / rate;
    phase -= std::floor(phase);
    double v = 0;
    switch (t.wave) {
      case Wave::Sine: v = std::sin(2 * std::numbers::pi * phase); break;
      case Wave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
      case Wave::Triangle: v = 4 * std::abs(phase - 0.5) - 1; break;
      case Wave::Saw: v = 0.7 * (2 * phase - 1); break;
      case Wave::Noise:
        // Sample-and-hold noise at the tone's frequency: a higher f gives a brighter hiss.
        if (phase < f / rate || i == 0) {
          // A phase smaller than one step means a new cycle has just begun, so a fresh value is
          // drawn about f times a second. The shift leaves 24 bits, which map to -1 up to just
          // under 1.
          noise = noise * 1664525u + 1013904223u;
          held = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        }
        v = held;
        break;
    }
    double env = t.attack > 0 ? std::min(1.0, time / t.attack) : 1.0;
    if (t.decay > 0) env *= std::exp(-t.decay * time);
    const double left = t.duration - time;
    if (left < fade) env *= std::max(0.0, left / fade);
    // Tones add up, so overlapping ones can pass 1 here; Render brings the peak down afterwards.
    mix[first + i] += static_cast<float>(v * env * t.vol);
  }
}

Tone ToneOf(const nlohmann::json& o) {
  Tone t;
  t.start = Num(o, "t", 0);
  t.duration = std::clamp(Num(o, "d", 0.1), 0.0, kMaxEffectSeconds);
  t.f = Frequency(o, "f", 440);
  // Read after f, which is its default: a recipe without f2 holds a steady pitch.
  t.f2 = Frequency(o, "f2", t.f);
  t.vol = std::clamp(Num(o, "vol", 0.5), 0.0, 1.0);
  t.attack = std::max(0.0, Num(o, "attack", 0.005));
  t.decay = std::max(0.0, Num(o, "decay", 0));
  t.wave = WaveOf(Str(o, "wave", "sine"));
  return t;
}

// A music track: "C5 E5:0.5 - G5:2" (note, beats after the colon, "-" a rest).
void AddTrack(std::vector<float>& mix, const nlohmann::json& track, double beatSeconds, double offset, double& end) {
  std::istringstream in(Str(track, "notes", ""));
  std::string token;
  double at = offset;
  // The track's own fields set the wave, volume and envelope for its notes; start, length and
  // usually pitch are replaced note by note.
  Tone base = ToneOf(track);
  const double legato = std::clamp(Num(track, "legato", 0.9), 0.1, 1.0);
  while (in >> token) {
    if (token == "|") continue;
    double beats = 1;
    std::string note = token;
    if (auto colon = token.find(':'); colon != std::string::npos) {
      note = token.substr(0, colon);
      beats = std::atof(token.c_str() + colon + 1);
      // Written as a negation so that NaN is caught too. Text that is not a number reads as 0, and
      // both it and a length above 16 become one beat.
      if (!(beats > 0) || beats > 16) beats = 1;
    }
    const double seconds = beats * beatSeconds;
    if (at + seconds > kMaxMusicSeconds) break;
    if (note != "-") {
      std::istringstream chord(note);
      std::string one;
      while (std::getline(chord, one, '+')) {
        const double f = SoundRecipes::NoteFrequency(one);
        // An unknown note is left out, but its time still passes below, so the rest of the track
        // stays in step.
        if (f <= 0) continue;
        Tone t = base;
        t.start = at;
        // At 120 bpm a beat lasts 0.5 s; with a legato of 0.9 the note sounds for 0.45 s, leaving
        // a small gap before the next.
        t.duration = seconds * legato;
        // A noise track is a drum: its notes only place the hits, its own f keeps the colour.
        if (t.wave != Wave::Noise) t.f = t.f2 = f;
        AddTone(mix, t);
      }
    }
    at += seconds;
  }
  // The longest track sets the length of the pattern.
  end = std::max(end, at);
}

// Used only to notice changed recipes. Altering the constants would make the stored stamps stop
// matching and the clips would be rendered again.
uint64_t Fnv1a(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool DroppedIn(const std::string& folder, const std::string& name) {
  for (const char* ext : {".wav", ".ogg", ".WAV", ".OGG"})
    if (engine::Files::IsFile((std::filesystem::path(folder) / (name + ext)).string())) return true;
  return false;
}

}  // namespace

// Takes a letter in either case, an optional # or b, and one octave digit; anything else gives 0.
// "A4" is semitone 9 in octave 4, so 5 * 12 + 9 = 69, which is 440 Hz. "Cb4" gives 59, the same as
// "B3".
double SoundRecipes::NoteFrequency(const std::string& name) {
  if (name.size() < 2) return 0;
  static constexpr int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return 0;
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (name[i] == '#') {
    ++semi;
    ++i;
  } else if (name[i] == 'b') {
    --semi;
    ++i;
  }
  if (i >= name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) return 0;
  const int octave = name[i] - '0';
  if (i + 1 != name.size()) return 0;
  const int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

std::vector<int16_t> SoundRecipes::Render(const nlohmann::json& recipe) {
  std::vector<float> mix;
  if (!recipe.is_object()) return {};
  if (auto m = recipe.find("music"); m != recipe.end() && m->is_object()) {
    const double bpm = std::clamp(Num(*m, "bpm", 100), 30.0, 300.0);
    const double beat = 60.0 / bpm;
    const int repeat = std::clamp(static_cast<int>(Num(*m, "repeat", 1)), 1, 16);
    double offset = 0;
    // Each pass mixes the whole pattern again from the end of the last one: 8 beats at 120 bpm
    // take 4 s, so a repeat of 2 gives 8 s.
    for (int r = 0; r < repeat && offset < kMaxMusicSeconds; ++r) {
      double end = offset;
      if (auto tracks = m->find("tracks"); tracks != m->end() && tracks->is_array())
        for (const auto& track : *tracks)
          if (track.is_object()) AddTrack(mix, track, beat, offset, end);
      // No track moved the time forward, so further passes would add nothing.
      if (end <= offset) break;
      offset = end;
    }
    // The loop point: exactly the pattern's length, so a looping player keeps the beat.
    mix.resize(static_cast<size_t>(offset * kSampleRate), 0.0f);
  } else if (auto tones = recipe.find("tones"); tones != recipe.end() && tones->is_array()) {
    for (const auto& t : *tones)
      if (t.is_object()) AddTone(mix, ToneOf(t));
    mix.resize(std::min(mix.size(), static_cast<size_t>(kMaxEffectSeconds * kSampleRate)));
  }
  const double gain = std::clamp(Num(recipe, "gain", 0.8), 0.0, 1.0);
  // Normalised only when it would clip: quiet recipes stay quiet.
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::abs(v));
  // With a peak of 2 and a gain of 0.8 the factor is 0.4 of full scale, which puts the loudest
  // sample at 0.8.
  const double scale = gain * (peak > 1 ? 1.0 / peak : 1.0) * 32767.0;
  std::vector<int16_t> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
  return out;
}

std::vector<uint8_t> SoundRecipes::Wav(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  // Two bytes for each mono sample. The RIFF size below is 36 more: the 44-byte header without its
  // first 8 bytes.
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  auto u32 = [&](uint32_t v) {
    // Bytes go out lowest first, as WAV requires, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(static_cast<uint16_t>(s));
  return out;
}

int SoundRecipes::MakeMissing(const std::string& recipeFile, const std::string& overrideFolder,
                              const std::string& outFolder) {
  auto text = engine::Files::ReadText(recipeFile);
  if (!text) {
    engine::Log::Warning("[Sound] no sound recipes at " + recipeFile + "; the game stays silent");
    return 0;
  }
  // Parsing without exceptions gives a discarded value on bad JSON; it is not an object, so the
  // check below catches it.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  auto clips = doc.is_object() ? doc.find("clips") : doc.end();
  if (!doc.is_object() || clips == doc.end() || !clips->is_object()) {
    engine::Log::Warning("[Sound] " + recipeFile + " is not a recipe list; no clips made");
    return 0;
  }
  if (!engine::Files::CreateDir(outFolder)) {
    engine::Log::Warning("[Sound] cannot make " + outFolder + "; no clips made");
    return 0;
  }
  // One line per clip: its name and the hash of its recipe text.
  const std::string stampPath = (std::filesystem::path(outFolder) / kStampFile).string();
  nlohmann::json stamps = nlohmann::json::parse(engine::Files::ReadText(stampPath).value_or("{}"), nullptr, false);
  // A damaged stamp file counts as empty, so clips are made again instead of the run failing.
  if (!stamps.is_object()) stamps = nlohmann::json::object();
  int made = 0;
  bool changed = false;
  for (auto it = clips->begin(); it != clips->end(); ++it) {
    const std::string& name = it.key();
    // The name becomes a file name, so separators and ".." are refused to keep the output inside
    // outFolder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
      engine::Log::Warning("[Sound] recipe name '" + name + "' is not a clip name; skipped");
      continue;
    }
    const std::filesystem::path file = std::filesystem::path(outFolder) / (name + ".wav");
    // A clip dropped into the assets folder plays instead of the recipe.
    if (DroppedIn(overrideFolder, name)) continue;
    // The hash covers the parsed recipe written out again, with its keys sorted, so new spacing or
    // key order in the file does not cause a rebuild.
    const std::string hash = std::to_string(Fnv1a(it.value().dump()));
    auto stamp = stamps.find(name);
    if (stamp != stamps.end() && stamp->is_string() && *stamp == hash && engine::Files::IsFile(file.string())) continue;
    std::vector<int16_t> samples = Render(it.value());
    if (samples.empty()) {
      engine::Log::Warning("[Sound] recipe '" + name + "' makes no sound; skipped");
      continue;
    }
    if (!engine::Files::WriteBytes(file.string(), Wav(samples))) {
      engine::Log::Warning("[Sound] cannot write " + file.string());
      continue;
    }
    // Stamped only after the clip is written, so a failed write is tried again next run.
    stamps[name] = hash;
    changed = true;
    ++made;
  }
  if (changed && !engine::Files::WriteText(stampPath, stamps.dump(1)))
    engine::Log::Warning("[Sound] cannot write " + stampPath + "; the clips are made again next run");
  return made;
}

void SoundRecipes::InstallForApp() {
  const std::string assets = engine::SoundManager::SoundsDir();
  const std::string out = engine::DataFolder::PathOf(kOutFolder);
  const int made = MakeMissing((std::filesystem::path(assets) / kRecipeFile).string(), assets, out);
  if (made > 0) engine::Log::Info("[Sound] " + std::to_string(made) + " clips made from their recipes");
  // Set even when nothing was made, because clips from earlier runs are in the same folder.
  engine::SetFallbackClipFolder(out);
}

}  // namespace oak
