/*
 * Turns sprite names into cached SpriteData and hands them out as Sprite handles. Resolve looks in
 * the cache, then runs a deferred maker if the name has one, then has Make try a PNG, a recipe and
 * at last a placeholder; Get goes through the same path and adds shared ownership. The runTime
 * flag on an entry decides who clears it: Reload drops file sprites, recipes and the record of
 * unknown names, while ClearRunTime drops registered sprites and deferred makers. Recipes are
 * parsed on the first lookup that needs them. The Sprite methods at the end convert between
 * normalised, pixel and unit coordinates.
 */
#include "engine/render/sprite_atlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"
#include "engine/render/texture_2d.h"
#include "engine/render/texture_store.h"

namespace engine {
namespace {

// Names become file paths: keep them inside assets/sprites/.
bool SafeFileName(std::string_view n) {
  // The name is joined to a folder and ".png", so a leading slash or a ".." that could lead out of
  // that folder is refused, as are empty names and names over 200 bytes.
  if (n.empty() || n.size() > 200 || n.front() == '/' || n.find("..") != std::string_view::npos) return false;
  for (char c : n) {
    // The cast matters: isalnum is undefined for negative values, which bytes above 127 become
    // where char is signed.
    bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == '/' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

// A test reset drops run-time sprites (registered at start-up, not from inside a reset).
const bool kResetHook = (Engine::AddResetHook([] { SpriteAtlas::Instance().ClearRunTime(); }), true);

}  // namespace

SpriteAtlas& SpriteAtlas::Instance() {
  static SpriteAtlas atlas;
  return atlas;
}

SpriteAtlas::SpriteAtlas() : assetsDir_(DefaultAssetsDir()) {}

std::string SpriteAtlas::DefaultAssetsDir() {
  // A variable that is set but empty counts as not set, so the build's folder or "assets" is used
  // instead.
  if (const char* env = std::getenv("OAK_ASSETS_DIR"); env && *env) return env;
#ifdef OAK_ASSETS_DIR
  return OAK_ASSETS_DIR;
#else
  return "assets";
#endif
}

void SpriteAtlas::SetAssetsDir(std::string dir) {
  assetsDir_ = std::move(dir);
  // Cached file sprites and recipes came from the old folder, so they must go together with it.
  Reload();
}

// Only forgets; nothing is read here. The next FindRecipe or RecipeNames loads the recipes again,
// and the next Resolve makes each sprite anew. Run-time sprites and deferred makers stay.
void SpriteAtlas::Reload() {
  DropFileSprites();
  recipes_.clear();
  recipesLoaded_ = false;
  unknown_.clear();
}

void SpriteAtlas::DropFileSprites() {
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    // Placeholders go too, so a name that had no file gets another chance after a Reload. The
    // texture id lives in the entry, so the texture is destroyed before the entry is erased.
    if (!it->second->runTime) {
      TextureStore::Destroy(it->second->texture);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}

void SpriteAtlas::LoadRecipes() {
  // Set before reading, so a missing or broken file is reported once and not tried again on each
  // lookup until Reload clears the flag.
  recipesLoaded_ = true;
  std::string path = assetsDir_ + "/sprites.json";
  auto text = Files::ReadText(path);
  if (!text) {
    Log::Warning("[Sprite] no recipe file '" + path + "'; sprites without a PNG show as placeholders");
    return;
  }
  // With exceptions switched off, a syntax error comes back as a discarded value, which the next
  // check catches.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("[Sprite] '" + path + "' is not a JSON object; no recipes loaded");
    return;
  }
  auto it = doc.find("sprites");
  if (it == doc.end() || !it->is_object()) {
    Log::Error("[Sprite] '" + path + "' has no \"sprites\" object; no recipes loaded");
    return;
  }
  for (auto& [name, value] : it->items()) {
    SpriteRecipe r;
    std::string warnings;
    // Each recipe stands alone: one that fails is left out and the rest still load. Warnings are
    // logged for accepted recipes as well, since a bad field does not reject the recipe.
    bool ok = ParseSpriteRecipe(value, r, warnings);
    if (!warnings.empty()) Log::Warning(("[Sprite] recipe '" + name + "':").append(warnings));
    if (ok) recipes_[name] = r;
  }
}

// The pointer leads into recipes_. Adding entries to an unordered_map does not move the existing
// ones, so it holds until Reload clears the map.
const SpriteRecipe* SpriteAtlas::FindRecipe(std::string_view name) {
  if (!recipesLoaded_) LoadRecipes();
  auto it = recipes_.find(name);
  return it == recipes_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteAtlas::RecipeNames() {
  if (!recipesLoaded_) LoadRecipes();
  std::vector<std::string> out;
  for (auto& [n, r] : recipes_) out.push_back(n);
  // The map has no defined order, so sorting makes the list the same on each call.
  std::sort(out.begin(), out.end());
  return out;
}

bool SpriteAtlas::Has(std::string_view name) {
  if (name.empty()) return false;
  // A cached placeholder means the name was looked for and not found, so the answer is false until
  // the entry is dropped or replaced.
  if (auto it = sprites_.find(name); it != sprites_.end()) return !it->second->placeholder;
  if (deferred_.find(name) != deferred_.end()) return true;
  // The error_code overload reports a file system failure as "not there" instead of throwing.
  std::error_code ec;
  if (SafeFileName(name) && std::filesystem::exists(assetsDir_ + "/sprites/" + std::string(name) + ".png", ec))
    return true;
  return FindRecipe(name) != nullptr;
}

const SpriteData* SpriteAtlas::Resolve(std::string_view name) {
  if (name.empty()) return nullptr;
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return it->second.get();
  if (auto d = deferred_.find(name); d != deferred_.end()) {
    // The maker is moved out and its entry erased before the call, because the maker registers the
    // sprite and Register erases from deferred_ itself. This also means it runs once, even if it
    // registers nothing.
    std::function<void()> make = std::move(d->second);
    deferred_.erase(d);
    make();
    it = sprites_.find(name);
    if (it != sprites_.end()) return it->second.get();
  }
  // Reached also when a maker ran but left no sprite under this name; the name is then treated
  // like any other.
  auto made = Make(name);
  const SpriteData* raw = made.get();
  sprites_.emplace(std::string(name), std::move(made));
  return raw;
}

Sprite SpriteAtlas::Get(std::string_view name) {
  if (name.empty()) return Sprite();
  // Resolve fills the cache but returns a bare pointer, so the second lookup fetches the
  // shared_ptr that lets the handle keep its data alive.
  Resolve(name);
  auto it = sprites_.find(name);
  return it == sprites_.end() ? Sprite() : Sprite(it->second);
}

// Each source returns null to pass the name on, and Placeholder returns an object in every case,
// so the result is not null.
std::shared_ptr<SpriteData> SpriteAtlas::Make(std::string_view name) {
  if (auto png = FromPng(name)) return png;
  if (const SpriteRecipe* r = FindRecipe(name)) {
    if (auto s = FromRecipe(name, *r)) return s;
  }
  return Placeholder(name);
}

// Null sends Make on to the recipe. That covers a name unfit for a path, a missing file, an
// unreadable one and one that is too large.
std::shared_ptr<SpriteData> SpriteAtlas::FromPng(std::string_view name) {
  if (!SafeFileName(name)) return nullptr;
  std::string path = assetsDir_ + "/sprites/" + std::string(name) + ".png";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Log::Error("[Sprite] cannot read '" + path + "': " + IMG_GetError());
    return nullptr;
  }
  if (s->w > TextureStore::kMaxSize || s->h > TextureStore::kMaxSize) {
    Log::Error("[Sprite] '" + path + "' is too large");
    SDL_FreeSurface(s);
    return nullptr;
  }
  uint32_t id = TextureStore::Adopt(s, TextureFormat::RGBA32, TextureOwner::Atlas);
  TextureEntry* e = TextureStore::Find(id);
  // The size is read from the store's entry rather than from the surface, which has been handed
  // over by now.
  if (!e) return nullptr;
  auto d = std::make_shared<SpriteData>();
  d->name = std::string(name);
  d->texture = id;
  d->rect = {0, 0, static_cast<float>(e->width()), static_cast<float>(e->height())};
  // A recipe of the same name still gives the pivot, scale and border.
  if (const SpriteRecipe* r = FindRecipe(name)) {
    d->pivot = r->pivot;
    d->pixelsPerUnit = r->pixelsPerUnit;
    d->border = r->border;
  }
  return d;
}

std::shared_ptr<SpriteData> SpriteAtlas::FromRecipe(std::string_view name, const SpriteRecipe& r) {
  // The lookup gives layers access to recipes only, so a layer that names a PNG or a run-time
  // sprite finds nothing here.
  SDL_Surface* s = RasteriseRecipe(r, [this](std::string_view n) { return FindRecipe(n); });
  uint32_t id = TextureStore::Adopt(s, TextureFormat::RGBA32, TextureOwner::Atlas);
  if (!id) return nullptr;
  auto d = std::make_shared<SpriteData>();
  d->name = std::string(name);
  d->texture = id;
  d->rect = {0, 0, static_cast<float>(r.width), static_cast<float>(r.height)};
  d->pivot = r.pivot;
  d->pixelsPerUnit = r.pixelsPerUnit;
  d->border = r.border;
  // Leaves the outline in pixels; GetPhysicsShape later turns it into units around the pivot.
  RecipeOutline(r, d->outline);
  return d;
}

std::shared_ptr<SpriteData> SpriteAtlas::Placeholder(std::string_view name) {
  // insert reports true only for a name not yet in the set, which limits the warning to one per
  // name until Reload empties the set.
  if (unknown_.insert(std::string(name)).second)
    Log::Warning("[Sprite] no sprite, PNG or recipe named '" + std::string(name) + "'; drawing a placeholder");
  auto d = std::make_shared<SpriteData>();
  d->name = std::string(name);
  d->placeholder = true;
  d->texture = TextureStore::Adopt(RasterisePlaceholder(std::string(name)), TextureFormat::RGBA32, TextureOwner::Atlas);
  // Must match the 64 by 64 picture that RasterisePlaceholder draws.
  d->rect = {0, 0, 64, 64};
  return d;
}

Sprite SpriteAtlas::Register(SpriteData data) {
  // The first unnamed sprite becomes "runtime:1", the next "runtime:2".
  if (data.name.empty()) data.name = "runtime:" + std::to_string(++runTimeCounter_);
  data.runTime = true;
  auto d = std::make_shared<SpriteData>(std::move(data));
  // A maker still waiting under this name would be out of date, so it is dropped in favour of the
  // sprite given now.
  deferred_.erase(d->name);
  auto it = sprites_.find(d->name);
  if (it != sprites_.end()) {
    // The atlas made the texture of a file sprite and destroys it here. A run-time sprite's
    // texture came in by id from outside, so it is left alone.
    if (!it->second->runTime) TextureStore::Destroy(it->second->texture);
    // Swaps the pointer and not the contents, so handles given out earlier keep the old data.
    it->second = d;
  } else {
    sprites_.emplace(d->name, d);
  }
  return Sprite(d);
}

void SpriteAtlas::RegisterDeferred(std::string name, std::function<void()> make) {
  if (name.empty() || !make) return;
  // A run-time sprite already cached would be found first and the new maker would not run, so it
  // is removed.
  if (auto it = sprites_.find(name); it != sprites_.end() && it->second->runTime) sprites_.erase(it);
  deferred_[std::move(name)] = std::move(make);
}

void SpriteAtlas::Unregister(std::string_view name) {
  if (auto d = deferred_.find(name); d != deferred_.end()) deferred_.erase(d);
  auto it = sprites_.find(name);
  // File sprites stay cached; only a run-time entry is removed, without touching its texture.
  if (it != sprites_.end() && it->second->runTime) sprites_.erase(it);
}

void SpriteAtlas::ClearRunTime() {
  deferred_.clear();
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    if (it->second->runTime)
      it = sprites_.erase(it);
    else
      ++it;
  }
  // Numbering starts over, so unnamed sprites get the same names after each reset.
  runTimeCounter_ = 0;
}

// --- Sprite ---

const std::string& Sprite::name() const {
  // The function returns a reference, so an empty handle needs a string that outlives the call.
  static const std::string empty;
  return data_ ? data_->name : empty;
}

Vector2 Sprite::pivot() const {
  if (!data_) return {};
  // From a share of the rectangle to pixels: 0.5 on a 64 pixel width gives 32.
  return {data_->pivot.x * data_->rect.width, data_->pivot.y * data_->rect.height};
}

Vector2 Sprite::size() const {
  if (!data_) return {};
  // 64 pixels at 100 pixels per unit are 0.64 units.
  return {data_->rect.width / data_->pixelsPerUnit, data_->rect.height / data_->pixelsPerUnit};
}

Rect Sprite::bounds() const {
  Vector2 s = size();
  Vector2 p = pivotNormalized();
  // The pivot is the origin: a width of 0.64 with a pivot of 0.5 starts at -0.32 and ends at 0.32.
  return {-p.x * s.x, -p.y * s.y, s.x, s.y};
}

void Sprite::GetPhysicsShape(std::vector<Vector2>& out) const {
  out.clear();
  if (!data_) return;
  Vector2 piv = pivot();
  float ppu = data_->pixelsPerUnit;
  // Without an outline the whole rectangle serves as the shape, with its corners in pixels from
  // its own origin, as the outline's points are.
  if (data_->outline.empty()) {
    Rect r = data_->rect;
    out = {{0, 0}, {r.width, 0}, {r.width, r.height}, {0, r.height}};
  } else {
    out = data_->outline;
  }
  // A corner at 64 with the pivot at 32 and 100 pixels per unit ends up at 0.32.
  for (auto& p : out) p = (p - piv) / ppu;
}

Sprite Sprite::Create(const Texture2D& texture, Rect rect, Vector2 pivot, float pixelsPerUnit, std::string name) {
  if (!texture) {
    Log::Error("[Sprite] Create from a texture that does not exist");
    return Sprite();
  }
  // The 0.01 pixel allowance lets through a rectangle whose far edge is off by float rounding
  // only.
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.xMax() > texture.width() + 0.01f ||
      rect.yMax() > texture.height() + 0.01f) {
    Log::Error("[Sprite] Create with a rectangle outside its texture");
    return Sprite();
  }
  SpriteData d;
  d.name = std::move(name);
  d.texture = texture.id();
  d.rect = rect;
  d.pivot = pivot;
  // size and GetPhysicsShape divide by this value, so zero or less is replaced with 100.
  d.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return SpriteAtlas::Instance().Register(std::move(d));
}

}  // namespace engine
