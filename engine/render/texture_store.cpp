/*
 * Holds every texture's pixels in one process-wide map from id to entry, so callers keep a number
 * and look it up each time. New surfaces enter through Adopt, which Create also uses, so both end
 * with an RGBA32 surface, blending off and a fresh id. Destroy and DestroyOwnedBy free the
 * surface, erase the entry and raise the destroyed count together.
 */
#include "engine/render/texture_store.h"

#include <SDL.h>

#include <string>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {
struct Store {
  std::unordered_map<uint32_t, TextureEntry> entries;
  uint32_t nextId = 1;
  uint64_t destroyed = 0;
  ~Store() {
    for (auto& [id, e] : entries) SDL_FreeSurface(e.surface);
  }
};
// Built on first use, so code that runs during static initialisation can reach the store whatever
// order the source files start in.
Store& S() {
  static Store s;
  return s;
}
}  // namespace

namespace {
// A test reset frees the textures the game made; caches keep theirs.
const bool kResetHook = (Engine::AddResetHook([] {
                           // Initialising the constant registers this hook: the comma expression
                           // runs AddResetHook, then yields true. Atlas and Font entries keep
                           // their ids across a reset.
                           TextureStore::DestroyOwnedBy(TextureOwner::RunTime);
                           RenderTexture::SetActive(RenderTexture());
                         }),
                         true);
}  // namespace

int TextureEntry::width() const { return surface ? surface->w : 0; }
int TextureEntry::height() const { return surface ? surface->h : 0; }

uint32_t TextureStore::Create(int width, int height, TextureFormat format, TextureOwner owner, bool renderTarget) {
  if (width < 1 || height < 1 || width > kMaxSize || height > kMaxSize) {
    Log::Error("[Texture] refused size " + std::to_string(width) + " x " + std::to_string(height));
    return 0;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    Log::Error(std::string("[Texture] no memory for a texture: ") + SDL_GetError());
    return 0;
  }
  SDL_FillRect(s, nullptr, 0);
  uint32_t id = Adopt(s, format, owner);
  if (TextureEntry* e = Find(id)) e->renderTarget = renderTarget;
  return id;
}

uint32_t TextureStore::Adopt(SDL_Surface* surface, TextureFormat format, TextureOwner owner) {
  if (!surface) return 0;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The original goes whether or not the conversion worked, because ownership passed in with the
    // call. After a return of 0 the caller must not free it again.
    SDL_FreeSurface(surface);
    if (!c) {
      Log::Error(std::string("[Texture] could not convert pixels: ") + SDL_GetError());
      return 0;
    }
    surface = c;
  }
  // With blending off, a blit from this surface copies alpha as it is instead of mixing with the
  // target.
  SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  Store& st = S();
  uint32_t id = st.nextId++;
  TextureEntry e;
  e.surface = surface;
  e.format = format;
  e.owner = owner;
  st.entries.emplace(id, e);
  return id;
}

// The pointer survives later insertions, since unordered_map does not move its elements, but it
// dangles once this id is destroyed.
TextureEntry* TextureStore::Find(uint32_t id) {
  if (id == 0) return nullptr;
  auto& m = S().entries;
  auto it = m.find(id);
  return it == m.end() ? nullptr : &it->second;
}

void TextureStore::Destroy(uint32_t id) {
  auto& st = S();
  auto it = st.entries.find(id);
  if (it == st.entries.end()) return;
  SDL_FreeSurface(it->second.surface);
  st.entries.erase(it);
  ++st.destroyed;
}

void TextureStore::Touch(uint32_t id) {
  if (TextureEntry* e = Find(id)) ++e->version;
}

uint64_t TextureStore::destroyedCount() { return S().destroyed; }

void TextureStore::DestroyOwnedBy(TextureOwner owner) {
  auto& st = S();
  for (auto it = st.entries.begin(); it != st.entries.end();) {
    if (it->second.owner == owner) {
      SDL_FreeSurface(it->second.surface);
      // erase returns the next iterator, so only the other branch steps forward.
      it = st.entries.erase(it);
      ++st.destroyed;
    } else {
      ++it;
    }
  }
}

size_t TextureStore::Count() { return S().entries.size(); }

}  // namespace engine
