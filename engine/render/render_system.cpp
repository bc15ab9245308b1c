/*
 * Builds frames from cameras, world renderers and draw sources, and sends them to the screen back
 * end, a surface, a texture or a PNG. BuildScreenFrameUpTo is the core of the screen path: it
 * sorts cameras and sources, then alternates a world pass per camera with a pass for the sources
 * that belong above it. RenderNow drives this from the engine's Render phase, while the surface
 * and screenshot calls build a frame of their own on request. The builders share one set of
 * scratch lists, so a build must not start while another is walking them.
 */
#include "engine/render/render_system.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/camera_view.h"
#include "engine/render/render_component.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sorting_layer.h"
#include "engine/render/texture_store.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

RenderSystem*& CurrentSystem() {
  static RenderSystem* current = nullptr;
  return current;
}

// layer holds the layer's sort value, not its id, so the comparison needs no lookups.
struct SortItem {
  int layer;
  int order;
  uint64_t serial;
  RenderComponent* renderer;
};

// depth is never NaN here, and index is the position in DrawSource::All(), the last tie-break.
struct SourceItem {
  float depth;
  int order;
  size_t index;
  DrawSource* source;
};

// Scratch lists of the frame builder, reused from frame to frame.
struct Scratch {
  std::vector<Camera*> cameras;
  std::vector<SortItem> items;
  std::vector<SourceItem> sources;
};
Scratch& Tmp() {
  static Scratch s;
  return s;
}

// Appends one pass with the camera's visible renderers. The viewport is flipped to a top-left
// origin: a rect of (0, 0.5, 1, 0.5) on 720 x 1280 gives y = 1280 - (640 + 640) = 0, the top half.
void WorldPass(const Camera& cam, RenderFrame& out, int width, int height) {
  RenderPass pass;
  Rect r = cam.rect();
  Rect px{r.x * width, r.y * height, r.width * width, r.height * height};
  pass.viewport = {px.x, height - (px.y + px.height), px.width, px.height};
  pass.clear = cam.clearFlags() == CameraClearFlags::SolidColor || cam.clearFlags() == CameraClearFlags::Skybox;
  pass.clearColor = cam.backgroundColor();
  // A camera with the full (0, 0, 1, 1) rect skips clipping.
  pass.clipToViewport = !(r.x <= 0 && r.y <= 0 && r.width >= 1 && r.height >= 1);
  pass.begin = out.list().size();

  auto& items = Tmp().items;
  items.clear();
  uint32_t mask = cam.cullingMask();
  for (RenderComponent* rc : RenderComponent::Registered()) {
    if (rc->IsPendingDestroy() || !rc->gameObject() || !rc->isActiveAndEnabled()) continue;
    if (!LayerMask::Contains(mask, rc->gameObject()->layer())) continue;
    items.push_back(
        {SortingLayer::GetLayerValueFromID(rc->sortingLayerID()), rc->sortingOrder(), rc->creationSerial(), rc});
  }
  // std::sort does not keep equal items in order, but serials are unique, so the result is the
  // same from frame to frame.
  std::sort(items.begin(), items.end(), [](const SortItem& a, const SortItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.serial < b.serial;
  });
  CameraView view(cam, width, height, &out);
  // Walks the sorted copy, so a renderer registered during EmitDraws cannot disturb this loop and
  // waits for a later pass.
  for (auto& it : items) {
    SafeCall("Render", [&] { it.renderer->EmitDraws(view, out.list()); });
  }
  pass.end = out.list().size();
  out.passes().push_back(pass);
}

// The draw sources in draw order.
void SortSources(std::vector<SourceItem>& sources) {
  sources.clear();
  const auto& all = DrawSource::All();
  for (size_t i = 0; i < all.size(); ++i) {
    float depth = all[i]->DrawDepth();
    // NaN counts as depth 0, because a NaN in the comparison would break the strict ordering
    // std::sort requires.
    sources.push_back({std::isnan(depth) ? 0.0f : depth, all[i]->DrawOrder(), i, all[i]});
  }
  std::sort(sources.begin(), sources.end(), [](const SourceItem& a, const SourceItem& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    if (a.order != b.order) return a.order < b.order;
    return a.index < b.index;
  });
}

// Picks the one-argument overload as a plain function for DrawUnbuilt.
void BuildScreenFrameNow(RenderFrame& out) { RenderSystem::BuildScreenFrame(out); }

// Where a frame cut after an object stops: that object's sorting canvas, drawn up to it.
struct Cut {
  const GameObject* last = nullptr;
  DrawSource* source = nullptr;
  bool reached = false;
};

// Appends one pass for sources [from, to), or none when the range is empty. On meeting the cut's
// canvas it draws that canvas up to the chosen object, sets reached and stops, which also ends the
// caller's camera loop.
void SourcePass(RenderFrame& out, const std::vector<SourceItem>& sources, size_t from, size_t to, Cut* cut = nullptr) {
  if (from >= to) return;
  RenderPass pass;
  pass.viewport = {0, 0, static_cast<float>(out.width()), static_cast<float>(out.height())};
  pass.begin = out.list().size();
  for (size_t i = from; i < to; ++i) {
    DrawSource* s = sources[i].source;
    if (cut && s == cut->source) {
      // The cast holds because cut->source is set from a Canvas pointer.
      auto* canvas = static_cast<Canvas*>(s);
      SafeCall("Render", [&] { canvas->CollectDrawsUpTo(out.list(), cut->last); });
      cut->reached = true;
      break;
    }
    SafeCall("Render", [&] { s->CollectDraws(out.list()); });
  }
  pass.end = out.list().size();
  out.passes().push_back(pass);
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<Renderer> backend) {
  SetBackend(std::move(backend));
  alive_ = std::make_shared<Alive>(Alive{this});
  engine_ = Engine::Current();
  if (engine_) {
    // The hook keeps a weak reference, so a call that comes after this system is gone finds
    // nothing to lock and does nothing.
    std::weak_ptr<Alive> weak = alive_;
    hook_ = engine_->AddPhaseHook(EnginePhase::Render, [weak] {
      if (auto a = weak.lock(); a && a->system) a->system->RenderNow();
    });
  } else {
    Log::Warning("[Render] render system made with no engine running; frames are drawn only on request");
  }
  // Remembers the system it replaces, so that the destructor can put it back.
  previous_ = CurrentSystem();
  CurrentSystem() = this;
}

RenderSystem::~RenderSystem() {
  alive_->system = nullptr;
  // The engine may already be gone (test fixtures end it first); the hook then dies with it.
  if (engine_ && Engine::Current() == engine_) engine_->RemovePhaseHook(hook_);
  if (CurrentSystem() == this) CurrentSystem() = previous_;
}

RenderSystem* RenderSystem::Current() { return CurrentSystem(); }

// Null becomes a NullRenderer, so backend_ is always set. null_ has to change together with it,
// since RenderNow chooses its path by null_.
void RenderSystem::SetBackend(std::unique_ptr<Renderer> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderer>();
  null_ = dynamic_cast<NullRenderer*>(backend_.get());
}

// After a RenderNow on the null back end, the first read builds the frame from the scene as it
// stands at that moment, and later reads return the same frame until the next RenderNow.
const RenderFrame& RenderSystem::lastFrame() const {
  if (frameStale_) {
    frameStale_ = false;
    BuildScreenFrame(frame_);
  }
  return frame_;
}

void RenderSystem::RenderNow() {
  if (null_) {
    auto& sources = Tmp().sources;
    SortSources(sources);
    // Layout still has to run here, because no frame is built that would otherwise visit the
    // sources.
    for (const SourceItem& s : sources) SafeCall("Render", [&] { s.source->LayOut(); });
    null_->DrawUnbuilt(&BuildScreenFrameNow);
    frameStale_ = true;
    return;
  }
  frameStale_ = false;
  if (backend_->drawsPixels()) {
    // Cameras that draw into textures, before the screen that may show those textures.
    for (Camera* c : Camera::Registered()) {
      if (c->targetTexture() && !c->IsPendingDestroy() && c->isActiveAndEnabled()) RenderCameraToTexture(*c);
    }
  }
  BuildScreenFrame(frame_);
  backend_->Draw(frame_);
  backend_->Present();
}

void RenderSystem::BuildScreenFrame(RenderFrame& out) { BuildScreenFrame(out, Screen::width(), Screen::height()); }

void RenderSystem::BuildScreenFrame(RenderFrame& out, int width, int height) {
  BuildScreenFrameUpTo(out, width, height, nullptr);
}

// Without a sorting canvas for `last`, c stays null and nothing is cut.
void RenderSystem::BuildScreenFrameUpTo(RenderFrame& out, int width, int height, const GameObject* last) {
  out.Reset(width, height);
  Cut cut;
  Canvas* canvas = last ? Canvas::SortingCanvasOf(last) : nullptr;
  if (canvas) {
    cut.last = last;
    cut.source = canvas;
  }
  Cut* c = canvas ? &cut : nullptr;
  Scratch& tmp = Tmp();
  auto& cams = tmp.cameras;
  Camera::GetAllCameras(cams);
  // Cameras with a target texture must not draw on the screen. RenderNow handles them separately.
  std::erase_if(cams, [](Camera* cam) { return static_cast<bool>(cam->targetTexture()); });

  auto& sources = tmp.sources;
  SortSources(sources);

  if (cams.empty()) {
    RenderPass clear;
    clear.viewport = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    clear.clear = true;
    clear.clearColor = {24 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1};  // the empty screen before any scene
    out.passes().push_back(clear);
    SourcePass(out, sources, 0, sources.size(), c);
    return;
  }
  // next marks the first source not yet drawn. With cameras at depths 0 and 10 and sources at -5,
  // 3 and 10, the first camera is followed by -5 and 3, the second by 10. The last camera takes
  // whatever remains, so no source is drawn twice.
  size_t next = 0;
  for (size_t ci = 0; ci < cams.size() && !cut.reached; ++ci) {
    WorldPass(*cams[ci], out, width, height);
    size_t end = next;
    if (ci + 1 < cams.size()) {
      float limit = cams[ci + 1]->depth();
      while (end < sources.size() && sources[end].depth < limit) ++end;
    } else {
      end = sources.size();
    }
    SourcePass(out, sources, next, end, c);
    next = end;
  }
}

void RenderSystem::BuildCameraFrame(const Camera& camera, RenderFrame& out, int width, int height) {
  out.Reset(width, height);
  // Must follow Reset, which turns clearing back on.
  out.SetClearTarget(false);
  WorldPass(camera, out, width, height);
}

bool RenderSystem::RenderToSurface(SDL_Surface* surface) {
  if (!surface) return false;
  // Static so that its storage is reused between calls. The frame is built at the surface's own
  // size, so no scaling is needed.
  static RenderFrame frame;
  BuildScreenFrame(frame, surface->w, surface->h);
  auto r = SdlRenderer::ForSurface(surface);
  if (!r) return false;
  r->Draw(frame);
  r->Present();
  return true;
}

bool RenderSystem::RenderToSurfaceUpTo(SDL_Surface* surface, const GameObject* last) {
  if (!surface) return false;
  static RenderFrame frame;
  BuildScreenFrameUpTo(frame, surface->w, surface->h, last);
  return DrawToSurface(frame, surface);
}

bool RenderSystem::DrawToSurface(const RenderFrame& frame, SDL_Surface* surface) {
  auto r = surface ? SdlRenderer::ForSurface(surface) : nullptr;
  if (!r) return false;
  // A 720 x 1280 frame on a 360 x 640 surface gets a scale of 0.5 on both axes. Unequal ratios
  // stretch the picture, and an empty frame skips the division by zero.
  if (frame.width() > 0 && frame.height() > 0 && (frame.width() != surface->w || frame.height() != surface->h))
    SDL_RenderSetScale(r->sdl(), static_cast<float>(surface->w) / static_cast<float>(frame.width()),
                       static_cast<float>(surface->h) / static_cast<float>(frame.height()));
  r->Draw(frame);
  r->Present();
  return true;
}

// Renders to a temporary surface, encodes it in memory, then writes the bytes. ok carries a
// failure through the later steps, so the surface is freed on either outcome.
bool RenderSystem::Screenshot(const std::string& path) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, Screen::width(), Screen::height(), 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Error(std::string("[Render] screenshot: no surface: ") + SDL_GetError());
    return false;
  }
  bool ok = RenderToSurface(surface);
  // The PNG is made in memory and then written through Files: a temporary name, every write,
  // the sync and the close checked, then the rename. SDL_image's own file writer does not check
  // the close, so a full disk left a cut-off picture reported as written.
  std::vector<uint8_t> png;
  if (ok) {
    // Room for the raw pixels: a PNG is never much bigger than its stored form.
    png.resize(static_cast<size_t>(surface->w) * surface->h * 4 + static_cast<size_t>(surface->h) * 8 + (64u << 10));
    // SDL_RWFromMem takes an int size, so a larger buffer leaves rw null and is reported as an
    // encoding failure.
    SDL_RWops* rw = png.size() <= INT_MAX ? SDL_RWFromMem(png.data(), static_cast<int>(png.size())) : nullptr;
    ok = rw && IMG_SavePNG_RW(surface, rw, 0) == 0;
    // The position after encoding is the PNG's length. It has to be read before the close, and the
    // buffer is then trimmed to it.
    Sint64 size = rw ? SDL_RWtell(rw) : -1;
    if (rw) SDL_RWclose(rw);
    if (!ok || size <= 0) {
      Log::Error(std::string("[Render] screenshot: cannot encode the picture: ") + IMG_GetError());
      ok = false;
    } else {
      png.resize(static_cast<size_t>(size));
    }
  }
  SDL_FreeSurface(surface);
  if (ok && !Files::WriteBytes(path, png)) {
    Log::Error("[Render] screenshot: cannot write '" + path + "'");
    ok = false;
  }
  if (ok) Log::Info("[Render] screenshot written to " + path);
  return ok;
}

// Builds the frame at the texture's size and draws it onto the texture's surface. An id that the
// store does not know logs a warning and draws nothing.
void RenderSystem::RenderCameraToTexture(Camera& camera) {
  RenderTexture rt = camera.targetTexture();
  TextureEntry* e = TextureStore::Find(rt.id());
  if (!e) {
    Log::Warning("[Render] Camera.Render with no target texture draws nothing");
    return;
  }
  static RenderFrame frame;
  BuildCameraFrame(camera, frame, e->width(), e->height());
  auto r = SdlRenderer::ForSurface(e->surface);
  if (!r) return;
  // The target keeps what lies outside the camera's rectangle.
  r->Draw(frame);
  r->Present();
  r.reset();
  // Comes after the pixels are drawn, and is not reached when the texture or the renderer is
  // missing.
  TextureStore::Touch(rt.id());
}

}  // namespace engine
