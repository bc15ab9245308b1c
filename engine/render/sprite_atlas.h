#pragma once
// Sprites by name. A name resolves, in this order, to a run-time sprite (Sprite::Create), to
// assets/sprites/NAME.png, or to the recipe NAME of assets/sprites.json; it is rasterised once
// and cached. A name nothing knows gets a magenta placeholder with the name written on it and one
// log line, never a crash. The assets folder is OAK_ASSETS_DIR from the environment when set,
// else the one the build was configured with.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/sprite.h"
#include "engine/render/sprite_recipe.h"

namespace engine {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

class SpriteAtlas {
 public:
  static SpriteAtlas& Instance();

  // The sprite for a name (a placeholder when nothing knows it; none for an empty name).
  Sprite Get(std::string_view name);
  // The same for drawing: valid until the atlas is changed. Null for an empty name.
  const SpriteData* Resolve(std::string_view name);
  // True for a run-time sprite, a PNG or a recipe; makes no placeholder and logs nothing.
  bool Has(std::string_view name);

  // Run-time sprites (Sprite::Create goes through here). An existing run-time sprite of the same
  // name is replaced.
  Sprite Register(SpriteData data);
  void Unregister(std::string_view name);
  // A run-time sprite made on first use: `make` registers `name` (through Sprite::Create) when
  // the name is first resolved, so pictures nothing shows cost nothing. Has() is true meanwhile.
  void RegisterDeferred(std::string name, std::function<void()> make);
  // Drops every run-time sprite (a test reset; the textures go with the texture store's reset).
  void ClearRunTime();

  static std::string DefaultAssetsDir();
  const std::string& assetsDir() const { return assetsDir_; }
  // Points the atlas at another assets folder and forgets every cached file sprite and recipe.
  void SetAssetsDir(std::string dir);
  // Re-reads sprites.json and re-rasterises on next use.
  void Reload();
  std::vector<std::string> RecipeNames();
  const SpriteRecipe* FindRecipe(std::string_view name);
  // Names that were drawn as placeholders so far.
  const std::unordered_set<std::string, StringHash, std::equal_to<>>& unknownNames() const { return unknown_; }

 private:
  SpriteAtlas();
  void LoadRecipes();
  std::shared_ptr<SpriteData> Make(std::string_view name);
  std::shared_ptr<SpriteData> FromPng(std::string_view name);
  std::shared_ptr<SpriteData> FromRecipe(std::string_view name, const SpriteRecipe& recipe);
  std::shared_ptr<SpriteData> Placeholder(std::string_view name);
  void DropFileSprites();

  std::string assetsDir_;
  bool recipesLoaded_ = false;
  std::unordered_map<std::string, SpriteRecipe, StringHash, std::equal_to<>> recipes_;
  std::unordered_map<std::string, std::shared_ptr<SpriteData>, StringHash, std::equal_to<>> sprites_;
  std::unordered_map<std::string, std::function<void()>, StringHash, std::equal_to<>> deferred_;
  std::unordered_set<std::string, StringHash, std::equal_to<>> unknown_;
  int runTimeCounter_ = 0;
};

}  // namespace engine
