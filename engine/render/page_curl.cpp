/*
 * Plays a page turn over two still pictures and then switches cameras. Run captures both stills
 * through CurlOverlay, advances the overlay's progress each frame, and changes the cameras once
 * the time is up. While registered, the overlay draws the stills above everything else. Overlay
 * and running count live in the coroutine frame, so stopping the task cleans up both but leaves
 * the cameras unswitched.
 */
#include "engine/render/page_curl.h"

#include <algorithm>
#include <limits>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_system.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_store.h"

namespace engine {
namespace {

int& Running() {
  static int n = 0;
  return n;
}

// Draws the two stills over everything while the page turns.
class CurlOverlay : public DrawSource {
 public:
  explicit CurlOverlay(const PageCurlSettings& s) : s_(s) {}
  ~CurlOverlay() override {
    Unregister(this);
    front_.Release();
    back_.Release();
  }
  void Capture(Camera* from, Camera* to) {
    int w = Screen::width(), h = Screen::height();
    front_ = RenderTexture(w, h, 0);
    back_ = RenderTexture(w, h, 0);
    if (TextureEntry* e = TextureStore::Find(front_.id())) RenderSystem::RenderToSurface(e->surface);
    // The enabled states are changed only for the second still and restored below, so the live
    // cameras carry on as before until Run ends.
    bool fromOn = from && from->enabled(), toOn = to && to->enabled();
    if (from) from->SetEnabled(false);
    if (to) to->SetEnabled(true);
    if (TextureEntry* e = TextureStore::Find(back_.id())) RenderSystem::RenderToSurface(e->surface);
    if (from) from->SetEnabled(fromOn);
    if (to) to->SetEnabled(toOn);
    TextureStore::Touch(front_.id());
    TextureStore::Touch(back_.id());
    // Registering last keeps the overlay out of its own stills.
    Register(this);
  }
  void SetProgress(float p) { p_ = std::clamp(p, 0.0f, 1.0f); }

  // Over everything, overlays included: the still already holds them.
  float DrawDepth() const override { return std::numeric_limits<float>::infinity(); }
  int DrawOrder() const override { return std::numeric_limits<int>::max(); }
  void CollectDraws(DrawList& out) override {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float fold = (1 - p_) * w;  // the page still lying flat: [0, fold] (mirrored when reversed)
    auto quad = [&](DrawCommand& c, float x0, float x1) {
      if (s_.reverse) {
        float a = w - x1, b = w - x0;
        x0 = a;
        x1 = b;
      }
      c.corners[0] = {x0, 0};
      c.corners[1] = {x1, 0};
      c.corners[2] = {x1, h};
      c.corners[3] = {x0, h};
    };
    // Each command is finished before the next Add, which may reallocate the list and leave this
    // reference dangling.
    DrawCommand& under = out.Add();
    under.kind = DrawCommand::Kind::Texture;
    under.texture = back_.id();
    quad(under, 0, w);
    if (fold > 0.5f) {
      DrawCommand& page = out.Add();
      page.kind = DrawCommand::Kind::Texture;
      page.texture = front_.id();
      quad(page, 0, fold);
      page.uv = s_.reverse ? Rect{p_, 0, 1 - p_, 1} : Rect{0, 0, 1 - p_, 1};
      // The curled part: the page's back, mirrored, narrower than what was lifted.
      float curl = std::min(p_ * w, fold) * 0.5f;
      if (curl > 0.5f) {
        DrawCommand& back = out.Add();
        back.kind = DrawCommand::Kind::Texture;
        back.texture = front_.id();
        quad(back, fold - curl, fold);
        // Mirrored about the fold.
        back.uv = s_.reverse ? Rect{p_, 0, -curl / w, 1} : Rect{1 - p_ + curl / w, 0, -curl / w, 1};
        back.color = {1, 1, 1, 1 - s_.backTransparency};
      }
      if (s_.frontShadow && fold < w - 1) {
        DrawCommand& shadow = out.Add();
        shadow.kind = DrawCommand::Kind::Solid;
        quad(shadow, fold, std::min(w, fold + w * 0.04f));
        shadow.color = {0, 0, 0, 0.3f};
      }
    }
  }

 private:
  PageCurlSettings s_;
  float p_ = 0;
  RenderTexture front_, back_;
};

}  // namespace

int PageCurl::running() { return Running(); }

Task<> PageCurl::Run(Ref<Camera> from, Ref<Camera> to, PageCurlSettings s) {
  struct Count {
    Count() { ++Running(); }
    ~Count() { --Running(); }
  } count;  // also undone when the task is stopped
  s.duration = std::max(0.0f, s.duration);
  CurlOverlay overlay(s);
  RenderSystem* rs = RenderSystem::Current();
  // Without a drawing back end the overlay is never registered, and the loop below only keeps
  // time.
  if (rs && rs->backend().drawsPixels()) overlay.Capture(from.Get(), to.Get());
  float t = 0;
  while (t < s.duration) {
    co_await NextFrame();
    t += s.unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    overlay.SetProgress(s.duration > 0 ? t / s.duration : 1);
  }
  // The overlay is destroyed after these lines, so it still covers the picture while the cameras
  // change.
  if (Camera* a = from.Get()) a->SetEnabled(false);
  if (Camera* b = to.Get()) b->SetEnabled(true);
}

}  // namespace engine
