#pragma once
// The game's sound clips made from recipes, the way the sprite atlas draws its sprites: each
// recipe in assets/sounds/recipes.json is a list of tones (or, for music, note sequences) that
// is rendered once into a 16-bit mono WAV in the data folder's "sounds" folder. A clip file of
// the same name in assets/sounds is played instead, so a real recording replaces its recipe by
// being dropped in place. A clip is rendered again only when its recipe text changes.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace oak {

class SoundRecipes {
 public:
  static constexpr int kSampleRate = 22050;
  static constexpr const char* kRecipeFile = "recipes.json";
  static constexpr const char* kOutFolder = "sounds";

  // Renders one recipe into samples; an unreadable part is skipped with a log line. Music
  // recipes are capped at 60 s, effects at 5 s.
  static std::vector<int16_t> Render(const nlohmann::json& recipe);
  // Frequency of a note name ("A4" 440, "C#5", "Eb3"); 0 for a rest ("-") or an unreadable name.
  static double NoteFrequency(const std::string& name);
  // A RIFF WAV of the samples.
  static std::vector<uint8_t> Wav(const std::vector<int16_t>& samples);

  // Renders every recipe of `recipeFile` whose clip is not in `overrideFolder` and whose
  // rendered file in `outFolder` is missing or from another recipe text. Returns how many clips
  // were written. Bad input is logged and skipped; nothing here throws.
  static int MakeMissing(const std::string& recipeFile, const std::string& overrideFolder,
                         const std::string& outFolder);
  // The app's start: assets/sounds recipes into <data folder>/sounds, made the fallback folder
  // of the sound back ends.
  static void InstallForApp();
};

}  // namespace oak
