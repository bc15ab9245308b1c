#pragma once
// Draws the frame in the engine's Render phase. Per frame it builds one RenderFrame from the
// registered cameras, world renderers and draw sources, and hands it to the back end:
//
//   for each enabled camera without a target texture, by depth then creation:
//     clear its viewport (SolidColor/Skybox), then its world renderers whose object layer is
//     in its culling mask, by sorting layer, sorting order, creation;
//     then the draw sources with depth >= this camera's and < the next camera's;
//   sources below every camera draw after the first one; with no camera at all the screen is
//   cleared dark blue and every source is drawn.
//
// Sources are ordered by DrawDepth, DrawOrder, then registration. Screenshots and render
// textures draw through a software renderer, so they work with the null back end too.
#include <memory>
#include <string>

#include "engine/render/render_frame.h"
#include "engine/render/renderer.h"

struct SDL_Surface;

namespace engine {

class Camera;
class Engine;
class GameObject;

class RenderSystem {
 public:
  // Hooks into the Render phase of the running engine. A null back end when none is given.
  explicit RenderSystem(std::unique_ptr<Renderer> backend = nullptr);
  ~RenderSystem();
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The most recently made system still alive; none outside a run.
  static RenderSystem* Current();

  Renderer& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<Renderer> backend);
  // What the Render hook runs: render-texture cameras (when the back end draws), then the
  // screen frame, drawn and presented. The null back end gets no frame built: the sources only
  // lay themselves out, and the frame is made when its counts or lastFrame are read.
  void RenderNow();
  const RenderFrame& lastFrame() const;

  // The screen frame as it stands now, in Screen-size pixels.
  static void BuildScreenFrame(RenderFrame& out);
  static void BuildScreenFrame(RenderFrame& out, int width, int height);
  // The screen frame cut after `last`'s subtree: the cameras and sources drawn before it, and
  // its own canvas up to it; nothing that draws over it. The whole frame when `last` is in no
  // canvas.
  static void BuildScreenFrameUpTo(RenderFrame& out, int width, int height, const GameObject* last);
  // One camera's world pass over a target of width x height.
  static void BuildCameraFrame(const Camera& camera, RenderFrame& out, int width, int height);
  // Draws the current frame into `surface` (RGBA32, any size) with the software renderer.
  static bool RenderToSurface(SDL_Surface* surface);
  static bool RenderToSurfaceUpTo(SDL_Surface* surface, const GameObject* last);
  // Draws a built frame into `surface` (RGBA32) with the software renderer, scaled from the
  // frame's size to the surface's (a frame built at the Screen size fills a smaller surface).
  static bool DrawToSurface(const RenderFrame& frame, SDL_Surface* surface);
  // The current frame as a PNG of the Screen size (720 x 1280 unless set otherwise).
  static bool Screenshot(const std::string& path);
  // Camera::Render: draws the camera into its target texture.
  static void RenderCameraToTexture(Camera& camera);

 private:
  std::unique_ptr<Renderer> backend_;
  NullRenderer* null_ = nullptr;  // backend_, when it is the null one
  mutable RenderFrame frame_;
  mutable bool frameStale_ = false;
  Engine* engine_ = nullptr;
  int hook_ = 0;
  struct Alive {
    RenderSystem* system;
  };
  std::shared_ptr<Alive> alive_;
  RenderSystem* previous_ = nullptr;
};

}  // namespace engine
