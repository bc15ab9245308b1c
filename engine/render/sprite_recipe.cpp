/*
 * Reads sprite recipes from JSON and draws them into 32-bit surfaces. Parsing fills a SpriteRecipe
 * and recurses through ParseLayer for layers with a shape of their own. Drawing first builds a
 * Geometry, then asks ShapeDistance how far each pixel centre lies from the edge and lets
 * RowShader turn that distance into colour and alpha; layers go on top, each through the same
 * Rasterise, and the label comes last. Distances are in pixels and negative inside. Shape
 * coordinates have y up while surface rows run downwards, so the row code and Over both flip y.
 */
#include "engine/render/sprite_recipe.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/render/font_cache.h"
#include "engine/render/text_layout.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Signed distance (pixels) to a closed polygon; negative inside.
float PolygonDistance(Vector2 p, const std::vector<Vector2>& v) {
  size_t n = v.size();
  // Fewer than three corners enclose nothing; the huge distance makes every pixel fall outside.
  if (n < 3) return 1e9f;
  auto dot = [](Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; };
  float d = dot(p - v[0], p - v[0]);
  float s = 1;
  // j trails i by one and starts at the last corner, so the closing edge is included.
  for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    Vector2 e = v[j] - v[i], w = p - v[i];
    // t is the place on the edge nearest to p, held between its two ends. The small floor avoids
    // dividing by zero when two corners coincide.
    float t = std::clamp(dot(w, e) / std::max(1e-9f, dot(e, e)), 0.0f, 1.0f);
    Vector2 b = w - e * t;
    d = std::min(d, dot(b, b));
    // The sign flips at each edge that a horizontal ray from p crosses: an odd number of crossings
    // means inside. This works for concave outlines such as the star and for either winding.
    bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
  }
  // The loop compares squared distances, so one root at the end is enough.
  return s * std::sqrt(d);
}

float RoundBoxDistance(Vector2 p, Vector2 c, Vector2 half, float r) {
  // A radius larger than the half size would turn the box inside out, so it stops at the shorter
  // half.
  r = std::min({r, half.x, half.y});
  float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  // The first term counts outside the corner's inner box and the second inside it. With half 32
  // and r 8, the centre gives q = -24 and so -24 - 8 = -32, while a point on the middle of a side
  // gives 8 - 8 = 0.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float HeartDistance(Vector2 p, Vector2 c, float size) {
  // Two circles and a point, in a unit frame scaled to the box.
  Vector2 q{(p.x - c.x) / size, (p.y - c.y) / size + 0.55f};
  // The heart is symmetric, so only its right half is worked out.
  q.x = std::fabs(q.x);
  float d;
  // Above this diagonal the nearest edge is the lobe, a circle around (0.25, 0.75) with radius
  // √2/4.
  if (q.y + q.x > 1.0f) {
    float dx = q.x - 0.25f, dy = q.y - 0.75f;
    d = std::sqrt(dx * dx + dy * dy) - std::sqrt(2.0f) / 4.0f;
  } else {
    // Below it the nearest edge is either the notch at (0, 1) or the straight side along x = y,
    // which ends in the tip at the origin. Points left of that side are inside and get the minus
    // sign.
    float ax = q.x, ay = q.y - 1.0f;
    float t = 0.5f * std::max(q.x + q.y, 0.0f);
    float bx = q.x - t, by = q.y - t;
    float d1 = ax * ax + ay * ay, d2 = bx * bx + by * by;
    d = std::sqrt(std::min(d1, d2)) * (q.x - q.y > 0 ? 1.0f : -1.0f);
  }
  // Back from the unit frame to pixels, so that the half-pixel edge blending in Shade fits this
  // shape too.
  return d * size;
}

void RegularPolygon(std::vector<Vector2>& out, Vector2 c, float rx, float ry, int n, float startDeg) {
  out.clear();
  for (int i = 0; i < n; ++i) {
    // Angles run counter-clockwise with y up, and zero degrees points right. Different rx and ry
    // stretch the polygon to fill a box that is not square.
    float a = (startDeg + 360.0f * i / n) * kPi / 180.0f;
    out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
}

// The measurements of one recipe, worked out once per picture and shared by ShapeDistance and
// RecipeOutline. poly is filled only for diamond, triangle, hexagon and star; the other shapes
// have a distance formula and leave it empty.
struct Geometry {
  SpriteShape shape;
  Vector2 c, half;
  float radius, ringInner;
  std::vector<Vector2> poly;
};

Geometry MakeGeometry(const SpriteRecipe& r) {
  Geometry g;
  g.shape = r.shape;
  float inset = std::max(0.0f, r.inset);
  g.c = {r.width * 0.5f, r.height * 0.5f};
  // An inset larger than the picture would make the half size negative, so at least one pixel
  // stays. A width of 64 with an inset of 4 gives 32 - 4 = 28.
  g.half = {std::max(1.0f, r.width * 0.5f - inset), std::max(1.0f, r.height * 0.5f - inset)};
  g.radius = std::min(g.half.x, g.half.y);
  // Thickness is a share of the radius: 28 with a thickness of 0.25 leaves a hole of radius 21,
  // and a thickness of 1 leaves no hole.
  g.ringInner = g.radius * (1.0f - std::clamp(r.thickness, 0.05f, 1.0f));
  switch (r.shape) {
    case SpriteShape::Diamond:
      g.poly = {
          {g.c.x, g.c.y + g.half.y}, {g.c.x + g.half.x, g.c.y}, {g.c.x, g.c.y - g.half.y}, {g.c.x - g.half.x, g.c.y}};
      break;
    case SpriteShape::Triangle: {
      // Point up, base at the bottom; centred on its box.
      g.poly = {{g.c.x, g.c.y + g.half.y}, {g.c.x + g.half.x, g.c.y - g.half.y}, {g.c.x - g.half.x, g.c.y - g.half.y}};
      break;
    }
    case SpriteShape::Hexagon: RegularPolygon(g.poly, g.c, g.half.x, g.half.y, 6, 0); break;
    case SpriteShape::Star: {
      int n = std::clamp(r.points, 3, 12);
      float inner = std::clamp(r.innerRatio, 0.1f, 0.95f);
      g.poly.clear();
      // Corners alternate between tip and notch, starting with a tip at the top. Five points make
      // ten corners, 36 degrees apart. The last term moves the star down by 6% of its half height.
      for (int i = 0; i < 2 * n; ++i) {
        float a = (90.0f + 180.0f * i / n) * kPi / 180.0f;
        float f = (i % 2 == 0) ? 1.0f : inner;
        g.poly.push_back({g.c.x + g.half.x * f * std::cos(a), g.c.y + g.half.y * f * std::sin(a) - g.half.y * 0.06f});
      }
      break;
    }
    default: break;
  }
  return g;
}

// Distance from p (pixels, y up) to the shape's edge.
float ShapeDistance(const Geometry& g, const SpriteRecipe& r, Vector2 p) {
  switch (g.shape) {
    case SpriteShape::Box: return RoundBoxDistance(p, g.c, g.half, 0);
    case SpriteShape::RoundedBox:
    case SpriteShape::Stripes: return RoundBoxDistance(p, g.c, g.half, r.radius);
    case SpriteShape::Circle: {
      // An ellipse when the box is not square (approximate distance, exact on circles).
      float nx = (p.x - g.c.x) / g.half.x, ny = (p.y - g.c.y) / g.half.y;
      // The point is measured in a frame where the ellipse is a unit circle, then scaled back by
      // the shorter half.
      return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(g.half.x, g.half.y);
    }
    case SpriteShape::Ring: {
      float d = Vector2::Distance(p, g.c);
      // The ring is a band around its middle radius. With radii 28 and 21 the middle is 24.5 and
      // the half width 3.5, so a point 28 from the centre lies exactly on the edge.
      float mid = (g.radius + g.ringInner) * 0.5f, hw = (g.radius - g.ringInner) * 0.5f;
      return std::fabs(d - mid) - hw;
    }
    case SpriteShape::Heart: return HeartDistance(p, g.c, std::min(g.half.x, g.half.y) * 1.15f);
    // Diamond, triangle, hexagon and star come here, the shapes for which MakeGeometry filled
    // poly.
    default: return PolygonDistance(p, g.poly);
  }
}

void BlitText(SDL_Surface* dst, const std::string& text, int px, Color color, bool wrap) {
  // Below 4 pixels no text is drawn at all.
  if (text.empty() || px < 4) return;
  FontFace* face = FontCache::Instance().Face(FontStyle::Bold, px);
  if (!face) return;
  Color32 c = Color32::From(color);
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* t = wrap ? TTF_RenderUTF8_Blended_Wrapped(face->ttf(), text.c_str(), white, dst->w - 6)
                        : TTF_RenderUTF8_Blended(face->ttf(), text.c_str(), white);
  if (!t) return;
  // Shrink a label that does not fit.
  if (!wrap && (t->w > dst->w - 4) && px > 6) {
    SDL_FreeSurface(t);
    BlitText(dst, text, px * (dst->w - 4) / std::max(1, t->w + 1), color, wrap);
    return;
  }
  auto blit = [&](int dx, int dy, Color32 col) {
    // The text was rendered in white, so multiplying by a colour yields that very colour. One
    // surface can thus serve for both the dark edge and the label.
    SDL_SetSurfaceColorMod(t, col.r, col.g, col.b);
    SDL_SetSurfaceAlphaMod(t, col.a);
    SDL_SetSurfaceBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_Rect r{(dst->w - t->w) / 2 + dx, (dst->h - t->h) / 2 + dy, t->w, t->h};
    SDL_BlitSurface(t, nullptr, dst, &r);
  };
  // A soft dark edge keeps a light label readable on any fill.
  if (c.r + c.g + c.b > 384) blit(0, std::max(1, px / 14), {0, 0, 0, static_cast<uint8_t>(c.a * 0.45f)});
  blit(0, 0, c);
  SDL_FreeSurface(t);
}

// Accepts colour text or a list of three or four numbers, with alpha 1 when only three are given.
// Anything else adds a warning and returns the fallback. List values are not limited here; ToByte
// clamps them when a pixel is written.
Color ReadColor(const nlohmann::json& v, Color fallback, const char* field, std::string& warnings) {
  if (v.is_string()) {
    Color c;
    if (ParseColorText(v.get<std::string>(), c)) return c;
  } else if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    bool ok = true;
    float f[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number())
        ok = false;
      else
        f[i] = v[i].get<float>();
    }
    if (ok) return {f[0], f[1], f[2], f[3]};
  }
  warnings += std::string(" bad colour in '") + field + "';";
  return fallback;
}

}  // namespace

// The match is exact and case counts. On failure out keeps its value.
bool ParseSpriteShape(const std::string& name, SpriteShape& out) {
  struct N {
    const char* n;
    SpriteShape s;
  };
  static const N kShapes[] = {{"box", SpriteShape::Box},
                              {"square", SpriteShape::Box},
                              {"roundedbox", SpriteShape::RoundedBox},
                              {"rounded_box", SpriteShape::RoundedBox},
                              {"circle", SpriteShape::Circle},
                              {"diamond", SpriteShape::Diamond},
                              {"triangle", SpriteShape::Triangle},
                              {"hexagon", SpriteShape::Hexagon},
                              {"star", SpriteShape::Star},
                              {"ring", SpriteShape::Ring},
                              {"stripes", SpriteShape::Stripes},
                              {"heart", SpriteShape::Heart}};
  for (auto& s : kShapes) {
    if (name == s.n) {
      out = s.s;
      return true;
    }
  }
  return false;
}

namespace {

// The warning in ParseSpriteRecipe spells out the number 32, so change both together.
constexpr size_t kMaxLayers = 32;

// One entry of "layers": a shape of its own, or {"sprite": NAME} drawn in its box. Its size
// defaults to the picture's, its place ("at") to the picture's middle.
bool ParseLayer(const nlohmann::json& lv, SpriteRecipe& parent, std::string& warnings) {
  SpriteLayer layer;
  // These defaults come from the parent's size, which is why ParseSpriteRecipe reads "size" before
  // it reads "layers".
  layer.recipe.width = parent.width;
  layer.recipe.height = parent.height;
  layer.at = {parent.width * 0.5f, parent.height * 0.5f};
  if (!lv.is_object()) {
    warnings += " a layer is not an object;";
    return false;
  }
  if (auto sp = lv.find("sprite"); sp != lv.end()) {
    if (!sp->is_string() || sp->get<std::string>().empty()) {
      warnings += " a layer's 'sprite' is not a name;";
      return false;
    }
    // Only the name is stored; DrawLayers looks it up when the picture is drawn. A layer can
    // therefore name a recipe that stands later in the file.
    layer.sprite = sp->get<std::string>();
    if (auto sz = lv.find("size"); sz != lv.end()) {
      if (sz->is_number()) {
        layer.recipe.width = layer.recipe.height = std::clamp(sz->get<int>(), 1, 1024);
      } else if (sz->is_array() && sz->size() == 2 && (*sz)[0].is_number() && (*sz)[1].is_number()) {
        layer.recipe.width = std::clamp((*sz)[0].get<int>(), 1, 1024);
        layer.recipe.height = std::clamp((*sz)[1].get<int>(), 1, 1024);
      } else {
        warnings += " bad layer 'size';";
      }
    }
  } else {
    std::string inner;
    // A layer's box is the picture's unless it says otherwise.
    nlohmann::json shaped = lv;
    if (!shaped.contains("size")) shaped["size"] = {parent.width, parent.height};
    // "at" belongs to the layer and is read below; left in, ParseSpriteRecipe would report it as
    // an unknown field.
    shaped.erase("at");
    if (!ParseSpriteRecipe(shaped, layer.recipe, inner)) {
      warnings += " a layer:" + inner;
      return false;
    }
    if (!inner.empty()) warnings += " a layer:" + inner;
  }
  if (auto at = lv.find("at"); at != lv.end()) {
    if (at->is_array() && at->size() == 2 && (*at)[0].is_number() && (*at)[1].is_number())
      layer.at = {(*at)[0].get<float>(), (*at)[1].get<float>()};
    else
      warnings += " bad layer 'at';";
  }
  // Reached only by a layer that parsed, so rejected ones do not count towards the limit.
  parent.layers.push_back(std::move(layer));
  return true;
}

}  // namespace

// Fails only when the value is not an object or its shape is missing or unknown. Any other bad
// field adds a warning and leaves what r already held, so the caller's r supplies the defaults.
bool ParseSpriteRecipe(const nlohmann::json& v, SpriteRecipe& r, std::string& warnings) {
  if (!v.is_object()) {
    warnings += " not an object;";
    return false;
  }
  auto num = [&](const char* key, float& out, float lo, float hi) {
    auto it = v.find(key);
    if (it == v.end()) return;
    if (!it->is_number()) {
      warnings += std::string(" '") + key + "' is not a number;";
      return;
    }
    // Numbers out of range are pulled to the nearer limit without a warning: a thickness of 3
    // becomes 1.
    out = std::clamp(it->get<float>(), lo, hi);
  };
  auto color = [&](const char* key, Color& out) {
    auto it = v.find(key);
    if (it != v.end()) out = ReadColor(*it, out, key, warnings);
  };
  auto it = v.find("shape");
  if (it == v.end() || !it->is_string() || !ParseSpriteShape(it->get<std::string>(), r.shape)) {
    warnings += " missing or unknown shape;";
    return false;
  }
  if (auto s = v.find("size"); s != v.end()) {
    // One number makes a square picture. Each side is kept between 1 and 1024, so later code can
    // divide by the size.
    if (s->is_number()) {
      r.width = r.height = std::clamp(s->get<int>(), 1, 1024);
    } else if (s->is_array() && s->size() == 2 && (*s)[0].is_number() && (*s)[1].is_number()) {
      r.width = std::clamp((*s)[0].get<int>(), 1, 1024);
      r.height = std::clamp((*s)[1].get<int>(), 1, 1024);
    } else {
      warnings += " bad 'size';";
    }
  }
  num("ppu", r.pixelsPerUnit, 0.01f, 10000);
  if (auto p = v.find("pivot"); p != v.end()) {
    if (p->is_array() && p->size() == 2 && (*p)[0].is_number() && (*p)[1].is_number())
      r.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    else
      warnings += " bad 'pivot';";
  }
  if (auto b = v.find("border"); b != v.end()) {
    if (b->is_array() && b->size() == 4 && std::all_of(b->begin(), b->end(), [](auto& e) { return e.is_number(); }))
      r.border = {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(), (*b)[3].get<float>()};
    else
      warnings += " bad 'border';";
  }
  num("inset", r.inset, 0, 200);
  color("fill", r.fill);
  // The mere presence of "fill2" turns the gradient on; if its colour is bad, the warning is added
  // and fill2 keeps its earlier value.
  if (v.contains("fill2")) {
    r.gradient = true;
    color("fill2", r.fill2);
  }
  color("outline", r.outline);
  num("outlineWidth", r.outlineWidth, 0, 200);
  num("radius", r.radius, 0, 1000);
  // num works on floats, so the count goes through one and loses any fraction on the way back: 4.7
  // becomes 4.
  float points = static_cast<float>(r.points);
  num("points", points, 3, 12);
  r.points = static_cast<int>(points);
  num("innerRatio", r.innerRatio, 0.1f, 0.95f);
  num("thickness", r.thickness, 0.05f, 1);
  color("stripe", r.stripe);
  num("stripeWidth", r.stripeWidth, 1, 500);
  // Anything but a plain true switches the shine off, and no warning is given.
  if (auto s = v.find("shine"); s != v.end()) r.shine = s->is_boolean() && s->get<bool>();
  if (auto l = v.find("label"); l != v.end()) {
    if (l->is_string())
      r.label = l->get<std::string>();
    else
      warnings += " 'label' is not text;";
  }
  color("labelColor", r.labelColor);
  num("labelSize", r.labelSize, 0.05f, 1.5f);
  if (auto ls = v.find("layers"); ls != v.end()) {
    if (!ls->is_array()) {
      warnings += " 'layers' is not a list;";
    } else {
      for (const nlohmann::json& lv : *ls) {
        if (r.layers.size() >= kMaxLayers) {
          warnings += " more than 32 layers;";
          break;
        }
        if (!ParseLayer(lv, r, warnings)) continue;
      }
    }
  }
  // A field that is read above must be listed here too, or each use of it brings a warning. "note"
  // is accepted but has no effect.
  static const char* kKnown[] = {"shape",      "size",      "ppu",     "pivot",        "border", "inset",
                                 "fill",       "fill2",     "outline", "outlineWidth", "radius", "points",
                                 "innerRatio", "thickness", "stripe",  "stripeWidth",  "shine",  "label",
                                 "labelColor", "labelSize", "note",    "layers"};
  for (auto& item : v.items()) {
    const std::string& key = item.key();
    if (std::none_of(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return key == k; }))
      warnings += " unknown field '" + key + "';";
  }
  return true;
}

namespace {

// Color32::From without the library call: lround of a non-negative value is its whole part,
// plus one when the part after the point is at least a half (exact below 2^23).
uint8_t ToByte(float v) {
  // For 0.5 the product is 127.5: the whole part is 127, the rest is a half, and the result is
  // 128.
  const float x = Clamp01(v) * 255.0f;
  const int whole = static_cast<int>(x);
  return static_cast<uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// One row's pixel shader: the colour of pixel x of the row at height py (pixels, y up).
struct RowShader {
  const SpriteRecipe& r;
  const Geometry& g;
  float py;
  Color rowFill;
  // Sampled at the pixel's centre, hence the half; py already has its own half added in.
  float Distance(int x) const { return ShapeDistance(g, r, {x + 0.5f, py}); }
  void Shade(int x, float d, uint8_t* out) const {
    Vector2 p{x + 0.5f, py};
    // Turns distance into coverage over one pixel: half covered when the centre lies on the edge,
    // full from -0.5 inwards, none from 0.5 outwards.
    float cover = Clamp01(0.5f - d);
    Color c{0, 0, 0, 0};
    if (cover > 0) {
      Color fill = rowFill;
      if (r.shape == SpriteShape::Stripes) {
        // Diagonal bands, stripeWidth wide, anti-aliased at their edges.
        float t = std::fmod(p.x + p.y, r.stripeWidth * 2.0f) / r.stripeWidth;
        // t runs from 0 to 2 and is below 1 in the stripe. The edge value is the distance to the
        // nearest band border, positive in the stripe; 0.7071 converts a step in x + y into a
        // distance across the diagonal. With stripeWidth 8 and x + y = 4, t is 0.5 and edge is
        // about 2.8, so the pixel is all stripe.
        float edge = (t < 1.0f ? std::min(t, 1.0f - t) : -std::min(t - 1.0f, 2.0f - t)) * r.stripeWidth * 0.7071f;
        float inStripe = Clamp01(edge + 0.5f);
        Color st = r.stripe;
        float a = st.a * inStripe;
        // The stripe's alpha sets how strongly it tints the fill; the alpha of the fill itself is
        // kept.
        fill = {fill.r + (st.r - fill.r) * a, fill.g + (st.g - fill.g) * a, fill.b + (st.b - fill.b) * a, fill.a};
      }
      if (r.shine) {
        float ex = (p.x - r.width * 0.36f) / (r.width * 0.2f), ey = (p.y - r.height * 0.7f) / (r.height * 0.11f);
        float e = ex * ex + ey * ey;
        // At most 45% white. It is at full strength while e is below a half and fades to nothing
        // at e = 1, the border of the ellipse.
        float a = 0.45f * Clamp01((1.0f - e) * 2.0f);
        fill = {fill.r + (1 - fill.r) * a, fill.g + (1 - fill.g) * a, fill.b + (1 - fill.b) * a, fill.a};
      }
      if (r.outlineWidth > 0) {
        // The outline lies inside the edge, and d + outlineWidth is the distance to its inner
        // border. With a width of 3, d = -2 is all outline, -3 an even mix and -4 all fill.
        float inner = Clamp01(0.5f - (d + r.outlineWidth));
        c = Color::Lerp(r.outline, fill, inner);
      } else {
        c = fill;
      }
      // Only alpha carries the coverage. The colour is not multiplied by it, which is the straight
      // alpha that Over expects.
      c.a *= cover;
    }
    out[0] = ToByte(c.r);
    out[1] = ToByte(c.g);
    out[2] = ToByte(c.b);
    out[3] = ToByte(c.a);
  }
  // Whole cover and past the outline: every such pixel of the row has the same colour.
  bool Interior(float d) const {
    // Without an outline this holds from d = -0.5 inwards; with an outline 3 wide, from -3.5.
    return Clamp01(0.5f - d) >= 1.0f && (r.outlineWidth <= 0 || Clamp01(0.5f - (d + r.outlineWidth)) >= 1.0f);
  }
};

// First x in [from, to) where pred(x) holds, for a pred that once true stays true; `to` if none.
template <class Pred>
int FirstWhere(int from, int to, Pred pred) {
  // Everything before from is known to fail and everything at or after to is known to hold, so
  // both meet at the answer. A pred that turns false again would break this.
  while (from < to) {
    const int mid = from + (to - from) / 2;
    if (pred(mid))
      to = mid;
    else
      from = mid + 1;
  }
  return from;
}

// Declared early because DrawLayers and Rasterise call each other.
SDL_Surface* Rasterise(const SpriteRecipe& r, bool allowSpans, const RecipeLookup& lookup, int depth);

// A recipe drawn in another box: the lengths in pixels shrink or grow with it.
SpriteRecipe Resized(const SpriteRecipe& r, int width, int height) {
  SpriteRecipe out = r;
  if (width == r.width && height == r.height) return out;
  const float fx = static_cast<float>(width) / static_cast<float>(std::max(1, r.width));
  const float fy = static_cast<float>(height) / static_cast<float>(std::max(1, r.height));
  // Lengths without a direction follow the smaller factor, so they still fit the tighter side.
  // From 64x64 to 32x16 the factors are 0.5 and 0.25, and an inset of 4 becomes 1. labelSize needs
  // no change, being a share of the height.
  const float f = std::min(fx, fy);
  out.width = width;
  out.height = height;
  out.inset *= f;
  out.outlineWidth *= f;
  out.radius *= f;
  // Shade divides by the stripe width, so it must not shrink towards zero.
  out.stripeWidth = std::max(1.0f, out.stripeWidth * f);
  for (SpriteLayer& l : out.layers) {
    // Places follow each axis by its own factor, so layers keep their relative position even when
    // the proportions change.
    l.at = {l.at.x * fx, l.at.y * fy};
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.recipe.width) * fx)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.recipe.height) * fy)));
    l.recipe = Resized(l.recipe, w, h);
  }
  return out;
}

// `src` over `dst` with its middle at `at` (pixels, y up), straight alpha on both.
void Over(SDL_Surface* dst, const SDL_Surface* src, Vector2 at) {
  const int left = static_cast<int>(std::lround(at.x - src->w * 0.5f));
  // at counts from the bottom and rows from the top. A 16 pixel part at height 48 in a 64 pixel
  // picture starts at row 64 - 48 - 8 = 8.
  const int top = static_cast<int>(std::lround(static_cast<float>(dst->h) - at.y - src->h * 0.5f));
  for (int y = 0; y < src->h; ++y) {
    const int dy = top + y;
    // Parts may hang over the border; rows and columns outside the target are skipped.
    if (dy < 0 || dy >= dst->h) continue;
    const uint8_t* sp = static_cast<const uint8_t*>(src->pixels) + static_cast<size_t>(y) * src->pitch;
    uint8_t* dp = static_cast<uint8_t*>(dst->pixels) + static_cast<size_t>(dy) * dst->pitch;
    for (int x = 0; x < src->w; ++x) {
      const int dx = left + x;
      if (dx < 0 || dx >= dst->w) continue;
      const uint8_t* a = sp + static_cast<ptrdiff_t>(x) * 4;
      // Besides saving work, this keeps oa above zero for the division below.
      if (a[3] == 0) continue;
      uint8_t* b = dp + static_cast<ptrdiff_t>(dx) * 4;
      const float sa = a[3] / 255.0f, da = b[3] / 255.0f;
      const float oa = sa + da * (1 - sa);
      // Each colour is weighted by its own share of the result's alpha and then divided by that
      // alpha, which straight alpha needs. Half-transparent over opaque gives the mean of both
      // colours.
      for (int c = 0; c < 3; ++c) b[c] = ToByte((a[c] / 255.0f * sa + b[c] / 255.0f * da * (1 - sa)) / oa);
      b[3] = ToByte(oa);
    }
  }
}

void DrawLayers(SDL_Surface* s, const SpriteRecipe& r, bool allowSpans, const RecipeLookup& lookup, int depth) {
  // Layers are drawn in list order, so later ones cover earlier ones.
  for (const SpriteLayer& l : r.layers) {
    SpriteRecipe drawn;
    if (!l.sprite.empty()) {
      // A picture may name another, never itself through a chain.
      const SpriteRecipe* named = lookup && depth < 4 ? lookup(l.sprite) : nullptr;
      // A name is skipped when there is no lookup, when nothing is known by it, or once depth
      // reaches 4. That limit is what ends a chain of recipes that name each other in a circle.
      if (!named) continue;
      // A resized copy is drawn, so the recipe shared by other pictures stays as it is.
      drawn = Resized(*named, l.recipe.width, l.recipe.height);
    } else {
      drawn = l.recipe;
    }
    SDL_Surface* part = Rasterise(drawn, allowSpans, lookup, depth + 1);
    if (!part) continue;
    Over(s, part, l.at);
    SDL_FreeSurface(part);
  }
}

SDL_Surface* Rasterise(const SpriteRecipe& r, bool allowSpans, const RecipeLookup& lookup, int depth) {
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on any machine, the order in which
  // Shade and Over use them. The caller owns the surface.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  Geometry g = MakeGeometry(r);
  // Boxes, rounded boxes and ellipses are symmetric about the middle column, and their distance
  // grows away from it: a row is blank up to its left edge, shaded across the edge, one colour
  // in the middle, and the mirror of its left half on the right. Only the edge pixels need a
  // distance; the others are the very values the per-pixel loop gives.
  const bool spans = allowSpans && (r.shape == SpriteShape::Box || r.shape == SpriteShape::RoundedBox ||
                                    r.shape == SpriteShape::Circle || r.shape == SpriteShape::Stripes);
  const int w = r.width;
  // Rounds up so that an odd width includes its middle column: 5 gives 3 and 4 gives 2.
  const int half = (w + 1) / 2;  // the left half and the middle column
  for (int row = 0; row < r.height; ++row) {
    uint8_t* line = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(row) * s->pitch;
    // Row 0 is the top one, so for a height of 64 its centre lies at 63.5.
    const float py = static_cast<float>(r.height - row) - 0.5f;  // y up
    const float v = Clamp01(py / static_cast<float>(r.height));
    // A gradient runs from fill2 at the bottom to fill at the top. It changes by row only, which
    // lets the span code below use one colour for a whole middle part.
    RowShader shader{r, g, py, r.gradient ? Color::Lerp(r.fill2, r.fill, v) : r.fill};
    // The shine's ellipse reaches these rows only where its height term stays under one.
    const float ey = (py - r.height * 0.7f) / (r.height * 0.11f);
    const bool shineRow = r.shine && ey * ey < 1.0f;
    if (!spans) {
      for (int x = 0; x < w; ++x) shader.Shade(x, shader.Distance(x), line + static_cast<ptrdiff_t>(x) * 4);
      continue;
    }
    // The count of blank pixels on the left. At a distance of 0.5 the coverage reaches zero, so
    // the limit matches the one in Shade.
    const int inside = FirstWhere(0, half, [&](int x) { return shader.Distance(x) < 0.5f; });
    // Zero bytes are what Shade writes for a pixel without coverage.
    std::memset(line, 0, static_cast<size_t>(inside) * 4);
    std::memset(line + static_cast<size_t>(w - inside) * 4, 0, static_cast<size_t>(inside) * 4);
    if (r.shape == SpriteShape::Stripes || shineRow) {
      // Colours that change along the row: only the blank ends are spared.
      for (int x = inside; x < w - inside; ++x)
        shader.Shade(x, shader.Distance(x), line + static_cast<ptrdiff_t>(x) * 4);
      continue;
    }
    // The first pixel of the left half past all blending. When there is none, as in a row that
    // runs along the outline, core equals half and the fill below is skipped.
    const int core = FirstWhere(inside, half, [&](int x) { return shader.Interior(shader.Distance(x)); });
    for (int x = inside; x < core; ++x) shader.Shade(x, shader.Distance(x), line + static_cast<ptrdiff_t>(x) * 4);
    if (core < half) {
      uint8_t colour[4];
      shader.Shade(core, shader.Distance(core), colour);
      for (int x = core; x < w - core; ++x) std::memcpy(line + static_cast<ptrdiff_t>(x) * 4, colour, 4);
    }
    // Copies the left edge to the right: in a row 10 wide, pixel 7 takes its value from pixel 2.
    // The start skips what the middle fill has already written.
    for (int x = core < half ? w - core : w - half; x < w - inside; ++x)
      std::memcpy(line + static_cast<ptrdiff_t>(x) * 4, line + static_cast<ptrdiff_t>(w - 1 - x) * 4, 4);
  }
  // Layers come after the shape's own pixels and before the label, so the label stays readable on
  // top of them.
  DrawLayers(s, r, allowSpans, lookup, depth);
  // The label's size is a share of the height: 0.5 of 64 asks for 32 pixels.
  BlitText(s, r.label, static_cast<int>(r.labelSize * r.height), r.labelColor, false);
  return s;
}

}  // namespace

SDL_Surface* RasteriseRecipe(const SpriteRecipe& r, const RecipeLookup& lookup) {
  return Rasterise(r, true, lookup, 0);
}
// Works out a distance for each pixel instead of using row spans; the setting is passed down to
// the layers as well.
SDL_Surface* RasteriseRecipeEveryPixel(const SpriteRecipe& r, const RecipeLookup& lookup) {
  return Rasterise(r, false, lookup, 0);
}

// Gives the outline in pixels with y up, from the recipe's own shape after its inset. Layers and
// label do not add to it.
void RecipeOutline(const SpriteRecipe& r, std::vector<Vector2>& out) {
  out.clear();
  Geometry g = MakeGeometry(r);
  switch (r.shape) {
    case SpriteShape::Circle:
    case SpriteShape::Ring:
    // Sixteen corners on an ellipse stand in for these three shapes, so the hole of a ring and the
    // notch of a heart are not part of the outline.
    case SpriteShape::Heart: RegularPolygon(out, g.c, g.half.x, g.half.y, 16, 0); break;
    case SpriteShape::Box:
    case SpriteShape::RoundedBox:
    case SpriteShape::Stripes:
      // The corners stay square even for a rounded box, and run counter-clockwise from the bottom
      // left.
      out = {{g.c.x - g.half.x, g.c.y - g.half.y},
             {g.c.x + g.half.x, g.c.y - g.half.y},
             {g.c.x + g.half.x, g.c.y + g.half.y},
             {g.c.x - g.half.x, g.c.y + g.half.y}};
      break;
    default: out = g.poly; break;
  }
}

SDL_Surface* RasterisePlaceholder(const std::string& name) {
  SpriteRecipe r;
  r.shape = SpriteShape::Box;
  // SpriteAtlas::Placeholder sets its rectangle to the same 64, so both must change together.
  r.width = r.height = 64;
  r.inset = 0;
  r.fill = {1, 0, 1, 1};
  r.outline = {0.2f, 0, 0.2f, 1};
  r.outlineWidth = 3;
  SDL_Surface* s = RasteriseRecipe(r);
  if (!s) return nullptr;
  // Long names are cut to 40 bytes to limit the text in this small picture.
  std::string shown = name.size() > 40 ? name.substr(0, 40) : name;
  // Wrapped text is not shrunk to fit; lines break at 58 pixels, which is the width less 6. An
  // empty name shows as a question mark.
  BlitText(s, shown.empty() ? "?" : shown, 11, {0, 0, 0, 1}, true);
  return s;
}

}  // namespace engine
