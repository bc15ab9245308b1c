#pragma once
// Fonts and their glyphs. Each face (style x pixel size) rasterises a glyph once, white on
// transparent, into a shared page texture; text is then drawn as tinted quads cut from the pages,
// so steady-state text drawing opens nothing and allocates nothing. Works without a window.
// The fonts are DejaVu Sans and DejaVu Sans Bold from the system (fonts-dejavu-core).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct _TTF_Font;
typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine {

enum class FontStyle : uint8_t { Regular = 0, Bold = 1 };

struct Glyph {
  uint32_t texture = 0;            // page texture id; 0 for an empty glyph (space)
  int x = 0, y = 0, w = 0, h = 0;  // in the page, top-left origin
  int left = 0;                    // pen to the bitmap's left edge
  int top = 0;                     // baseline up to the bitmap's top edge
  int advance = 0;
};

class FontFace {
 public:
  FontFace(TTF_Font* font, int size);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  int size() const { return size_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }  // negative
  int lineSkip() const { return lineSkip_; }
  // Rasterised on first use; a code point the font lacks shows as '?'.
  const Glyph& GetGlyph(uint32_t codepoint);
  int Kerning(uint32_t previous, uint32_t codepoint) const;
  TTF_Font* ttf() const { return font_; }

 private:
  Glyph Rasterise(uint32_t codepoint);
  TTF_Font* font_;
  int size_, ascent_, descent_, lineSkip_;
  std::array<Glyph, 256> latin_{};
  std::array<bool, 256> latinReady_{};
  std::unordered_map<uint32_t, Glyph> other_;
};

// Fonts are families by name, each with a regular and a bold file: "default" (DejaVu Sans and
// DejaVu Sans Bold, family 0) and "bold" (DejaVu Sans Bold for both), plus any registered later
// (a language's font). A Text names its family; an unknown name draws in the default one.
class FontCache {
 public:
  static FontCache& Instance();
  // None when the font file cannot be opened (logged once per file). Sizes clamp to 1..kMaxSize.
  FontFace* Face(FontStyle style, int pixelSize) { return Face(0, style, pixelSize); }
  FontFace* Face(int family, FontStyle style, int pixelSize);
  // The family of a name; 0 (default) for "" and for names not registered. Allocation-free.
  int FamilyOf(std::string_view name) const;
  // Adds or replaces a named family; faces already made are dropped. Returns its number.
  int RegisterFont(std::string name, std::string regularFile, std::string boldFile);
  // Replaces a style's font file of the default family (a localised font); faces are dropped.
  void SetFontFile(FontStyle style, std::string path);
  const std::string& FontFile(FontStyle style) const { return families_[0].files[static_cast<int>(style)]; }
  // Copies a glyph bitmap into a page; returns the page id and fills x/y. Used by FontFace.
  uint32_t PlaceInPage(SDL_Surface* glyph, int& x, int& y);
  // Drops every face and page (tests, font swaps).
  void Clear();
  ~FontCache();

  static constexpr int kMaxSize = 256;
  static constexpr int kPageSize = 1024;

 private:
  FontCache();
  struct Family {
    std::string name;
    std::array<std::string, 2> files;
    std::array<bool, 2> failed{};
  };
  std::vector<Family> families_;
  std::unordered_map<int, std::unique_ptr<FontFace>> faces_;
  struct Page {
    uint32_t texture;
    int shelfX = 0, shelfY = 0, shelfH = 0;
  };
  std::vector<Page> pages_;
};

}  // namespace engine
