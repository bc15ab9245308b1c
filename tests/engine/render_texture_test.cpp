// Run-time textures, render textures read back, and the blur.
#include "engine/render/render_texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/blur.h"
#include "engine/render/camera.h"
#include "engine/render/camera_blur.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_2d.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::RenderTexture;
using engine::Texture2D;
using engine::TextureFormat;

// Encodes a filled picture with a white first row as PNG and returns the bytes, going through a
// memory stream so that no file is written.
std::vector<uint8_t> PngBytes(int w, int h, Color32 fill) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
  // Top row different, to see which way up the decoder puts it.
  SDL_Rect top{0, 0, w, 1};
  SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 255, 255, 255));
  std::vector<uint8_t> out;
  void* mem = nullptr;
  size_t size = 0;
  // The stream sets mem and size when it is flushed or closed, so they may be read only after
  // fclose. The buffer then belongs to the caller and is released with free, not delete.
  FILE* f = open_memstream(reinterpret_cast<char**>(&mem), &size);
  // SDL_FALSE leaves f open when the SDL_RWops is closed, and the 1 passed to IMG_SavePNG_RW
  // closes that wrapper. The fclose below is therefore the one close of f.
  SDL_RWops* frw = SDL_RWFromFP(f, SDL_FALSE);
  IMG_SavePNG_RW(s, frw, 1);
  fclose(f);
  out.assign(static_cast<uint8_t*>(mem), static_cast<uint8_t*>(mem) + size);
  free(mem);
  SDL_FreeSurface(s);
  return out;
}

class RenderTextureTest : public oaktest::EngineTest {};

TEST_F(RenderTextureTest, FormatsKeepWhatTheyStore) {
  struct Case {
    TextureFormat format;
    Color32 written, read;
  };
  // A format without alpha reads back as opaque, and one with alpha alone reads back as white with
  // that alpha.
  const Case cases[] = {
      {TextureFormat::RGBA32, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {TextureFormat::RGB24, {10, 20, 30, 40}, {10, 20, 30, 255}},
      {TextureFormat::Alpha8, {10, 20, 30, 40}, {255, 255, 255, 40}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    Texture2D t(4, 3, c.format);
    ASSERT_TRUE(t);
    EXPECT_EQ(t.format(), c.format);
    t.SetPixel32(1, 2, c.written);
    EXPECT_EQ(t.GetPixel32(1, 2), c.read);
    EXPECT_EQ(t.GetPixel32(-1, 0), (Color32{0, 0, 0, 0}));  // out of range reads clear
    t.SetPixel32(4, 0, c.written);                          // and writes nothing
    std::vector<Color32> all;
    t.GetPixels32(all);
    ASSERT_EQ(all.size(), 12u);
    // Pixel (1, 2) of a texture 4 wide is entry 2 * 4 + 1 = 9.
    EXPECT_EQ(all[2 * 4 + 1], c.read);  // bottom row first
    t.Destroy();
    EXPECT_FALSE(t);
  }
  // A new texture starts out black; RGB24 can't store the alpha, so it reads 255.
  EXPECT_EQ(Texture2D(4, 3, TextureFormat::RGB24).GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
}

TEST_F(RenderTextureTest, SetPixelsChecksTheCountAndApplyBumpsTheUpload) {
  Texture2D t(2, 2);
  // The number is copied before any write, so the later check shows that the version rose by the
  // time Apply returned.
  uint32_t before = engine::TextureStore::Find(t.id())->version;
  // A list of the wrong length is refused with a log line: 3 pixels can't fill 2 x 2.
  EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));
  EXPECT_TRUE(LogContains("SetPixels32 got 3 pixels for 2 x 2"));
  std::vector<Color32> px = {{1, 0, 0, 255}, {2, 0, 0, 255}, {3, 0, 0, 255}, {4, 0, 0, 255}};
  EXPECT_TRUE(t.SetPixels32(px));
  // Entry 1 * 2 + 1 = 3 is the fourth pixel, whose red is 4.
  EXPECT_EQ(t.GetPixel32(1, 1).r, 4);  // index y * w + x, bottom row first
  EXPECT_EQ(t.GetPixel32(0, 0).r, 1);
  t.Apply();
  EXPECT_GT(engine::TextureStore::Find(t.id())->version, before);
  t.SetFilterMode(engine::FilterMode::Point);
  EXPECT_EQ(t.filterMode(), engine::FilterMode::Point);
  // A side of 0 or of 9000 gives an empty texture, which tests false.
  EXPECT_FALSE(Texture2D(0, 5));
  EXPECT_FALSE(Texture2D(9000, 5));
}

TEST_F(RenderTextureTest, DecodeGivesATextureOrNone) {
  auto bytes = PngBytes(3, 2, {0, 128, 255, 255});
  Texture2D t = Texture2D::Decode(bytes);
  ASSERT_TRUE(t);
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  // PNG rows run from the top down while GetPixel32 counts from the bottom, so the white first row
  // of the image is found at y = 1 and the fill at y = 0.
  EXPECT_EQ(t.GetPixel32(0, 0), (Color32{0, 128, 255, 255}));    // bottom row
  EXPECT_EQ(t.GetPixel32(2, 1), (Color32{255, 255, 255, 255}));  // top row of the image

  // Begins like a PNG but holds no image, so looking at the first bytes alone would not be enough
  // to reject it.
  std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_FALSE(Texture2D::Decode(junk));
  EXPECT_FALSE(Texture2D::Decode(nullptr, 0));
  bytes.resize(bytes.size() / 2);  // truncated
  EXPECT_FALSE(Texture2D::Decode(bytes));
  EXPECT_TRUE(LogContains("[Texture] image bytes do not decode"));

  // LoadImage keeps the old contents when the bytes are bad.
  EXPECT_FALSE(t.LoadImage(junk));
  EXPECT_EQ(t.width(), 3);
  EXPECT_TRUE(t.LoadImage(PngBytes(5, 5, {9, 9, 9, 255})));
  EXPECT_EQ(t.width(), 5);
}

TEST_F(RenderTextureTest, CameraRendersIntoATextureThatReadsBack) {
  // A 2 x 2 world-unit view onto a 40 x 40 target: 20 px per unit.
  engine::GameObject* camGo = engine::GameObject::Create("RT camera");
  camGo->transform()->SetPosition({100, 0, -10});
  auto* cam = camGo->Add<engine::Camera>();
  // The orthographic size is half the view height, so 1 shows 2 units.
  cam->SetOrthographicSize(1);
  cam->SetBackgroundColor({0, 0, 1, 1});
  engine::GameObject* box = engine::GameObject::Create("box");
  box->transform()->SetPosition({100.5f, 0.5f, 0});  // upper-right quarter
  // The sprite is 8 / 100 = 0.08 units wide, so a scale of 12.5 makes it 1 unit. Centred on
  // (100.5, 0.5) it covers pixels 20 to 39 both ways, which holds (30, 30) but not (10, 10).
  box->transform()->SetLocalScale({1.0f / 0.08f, 1.0f / 0.08f, 1});
  box->Add<engine::SpriteRenderer>("white")->SetColor({1, 0, 0, 1});  // "white" is 8 px at 100 px/unit

  RenderTexture rt(40, 40, 24);
  ASSERT_TRUE(rt);
  EXPECT_EQ(rt.depth(), 24);
  cam->SetTargetTexture(rt);
  EXPECT_EQ(cam->pixelWidth(), 40);
  cam->Render();
  EXPECT_EQ(rt.GetPixel32(30, 30), (Color32{255, 0, 0, 255}));  // bottom-left origin: upper right
  EXPECT_EQ(rt.GetPixel32(10, 10), (Color32{0, 0, 255, 255}));

  // Read back into an RGB24 texture while the target is active.
  Texture2D copy(40, 40, TextureFormat::RGB24);
  copy.ReadPixels({0, 0, 40, 40}, 0, 0);  // nothing active yet
  EXPECT_TRUE(LogContains("ReadPixels with no active render texture"));
  RenderTexture::SetActive(rt);
  // Copies the red upper-right quarter to the lower-left corner of the copy, so its pixel (5, 5)
  // comes from (25, 25) of the target. Pixel (30, 30) is never written and keeps the initial
  // black.
  copy.ReadPixels({20, 20, 20, 20}, 0, 0);
  copy.Apply();
  // The active target is shared state, so it is cleared here before rt is released further down.
  RenderTexture::SetActive(RenderTexture());
  EXPECT_EQ(copy.GetPixel32(5, 5), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(copy.GetPixel32(30, 30), (Color32{0, 0, 0, 255}));  // outside the copied block

  // Without a target Render draws nothing and says so.
  cam->SetTargetTexture(RenderTexture());
  cam->Render();
  EXPECT_TRUE(LogContains("Camera.Render with no target texture"));
  rt.Release();
  EXPECT_FALSE(rt);
}

TEST_F(RenderTextureTest, BlurSpreadsAnEdgeAndKeepsFlatAreas) {
  RenderTexture src(32, 8), dst(32, 8);
  src.Clear({0, 0, 0, 1});
  // Right half white.
  {
    Texture2D half(16, 8);
    half.Fill({1, 1, 1, 1});
    auto* s = engine::TextureStore::Find(src.id());
    auto* h = engine::TextureStore::Find(half.id());
    // Blits straight into the stored surface at column 16. The last black column is 15 and the
    // first white one is 16.
    SDL_Rect r{16, 0, 16, 8};
    SDL_BlitSurface(h->surface, nullptr, s->surface, &r);
  }
  ASSERT_TRUE(engine::Blur::Apply(src, dst, 3, 3));
  auto v = [&](int x) { return static_cast<int>(dst.GetPixel32(x, 4).r); };
  // Columns 0 and 31 are each 16 columns from the nearest pixel of the other colour, beyond the
  // reach of this blur, so they must keep their exact values.
  EXPECT_EQ(v(0), 0);  // far from the edge: unchanged
  EXPECT_EQ(v(31), 255);
  EXPECT_GT(v(15), 40);  // the edge is now a ramp
  EXPECT_LT(v(15), 215);
  EXPECT_GT(v(16), v(15));
  EXPECT_LE(v(13), v(14));
  // This form takes texture ids, and an id that names no texture makes the blur fail with a log
  // line.
  EXPECT_FALSE(engine::Blur::Apply(src.id(), 987654, 3, 3));
  EXPECT_TRUE(LogContains("[Blur] source or target texture does not exist"));

  // Transparent neighbours do not darken a colour.
  RenderTexture a(8, 8), b(8, 8);
  // The surroundings are transparent black. A plain 3 x 3 mean at a pixel of the dot would have 4
  // red pixels of 9 and give a red of 113; weighting colour by alpha keeps it at 255 and lowers
  // only the alpha.
  a.Clear({0, 0, 0, 0});
  {
    Texture2D dot(2, 2);
    dot.Fill({1, 0, 0, 1});
    SDL_Rect r{3, 3, 2, 2};
    SDL_BlitSurface(engine::TextureStore::Find(dot.id())->surface, nullptr, engine::TextureStore::Find(a.id())->surface,
                    &r);
  }
  ASSERT_TRUE(engine::Blur::Apply(a, b, 1, 1));
  Color32 c = b.GetPixel32(4, 4);
  EXPECT_EQ(c.r, 255);
  EXPECT_LT(c.a, 255);
}

// Box passes along rows and along columns are the same filter: blurring a picture turned on its
// side gives the blurred picture turned on its side (within rounding), also near the edges.
TEST_F(RenderTextureTest, BlurTreatsRowsAndColumnsAlike) {
  const int w = 13, h = 9;
  // Pixel (x, y) of src is pixel (y, x) of turned. The sides differ, so mixing up width and height
  // would show.
  RenderTexture src(w, h), turned(h, w), out(w, h), outTurned(h, w);
  auto* s = engine::TextureStore::Find(src.id());
  auto* t = engine::TextureStore::Find(turned.id());
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t px[4];
      // The fixed seed gives the same noise on each run. Alpha is then set to 255, so weighting by
      // alpha plays no part in the comparison.
      for (uint8_t& c : px) c = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
      px[3] = 255;
      // Rows are stepped by pitch, not by width * 4, because SDL may pad them.
      auto* a = static_cast<uint8_t*>(s->surface->pixels) + y * s->surface->pitch + x * 4;
      auto* b = static_cast<uint8_t*>(t->surface->pixels) + x * t->surface->pitch + y * 4;
      for (int c = 0; c < 4; ++c) a[c] = b[c] = px[c];
    }
  // With radius 4 the blur reaches the top or bottom edge from every row of a 9-high picture, so
  // edge handling is covered along with the inside.
  for (int radius : {1, 2, 4}) {
    SCOPED_TRACE(radius);
    ASSERT_TRUE(engine::Blur::Apply(src, out, radius, 2));
    ASSERT_TRUE(engine::Blur::Apply(turned, outTurned, radius, 2));
    auto* o = engine::TextureStore::Find(out.id());
    auto* ot = engine::TextureStore::Find(outTurned.id());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto* p = static_cast<const uint8_t*>(o->surface->pixels) + y * o->surface->pitch + x * 4;
        const auto* q = static_cast<const uint8_t*>(ot->surface->pixels) + x * ot->surface->pitch + y * 4;
        // Turning the picture swaps which direction is blurred first relative to its content, so
        // rounding may differ by one step.
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(p[c], q[c], 1) << x << "," << y << " channel " << c;
      }
  }
}

TEST_F(RenderTextureTest, CameraBlurCapturesABlurredView) {
  engine::GameObject* camGo = engine::GameObject::Create("main");
  camGo->transform()->SetPosition({0, 0, -10});
  auto* cam = camGo->Add<engine::Camera>();
  cam->SetBackgroundColor({0, 1, 0, 1});
  auto* blur = camGo->Add<engine::CameraBlur>();
  RenderTexture target(36, 64);
  ASSERT_TRUE(blur->Capture(target));
  // With nothing but background in view the picture is flat, and blurring a flat colour must
  // return it exactly.
  EXPECT_EQ(target.GetPixel32(18, 32), (Color32{0, 255, 0, 255}));
  EXPECT_FALSE(cam->targetTexture());  // the camera is left as it was

  // CameraBlur works with the Camera on its own object; without one the capture fails and logs the
  // reason.
  auto* lonely = engine::GameObject::Create("no camera")->Add<engine::CameraBlur>();
  EXPECT_FALSE(lonely->Capture(target));
  EXPECT_TRUE(LogContains("CameraBlur needs a Camera"));
}

}  // namespace
