/*
 * Converts text between UTF-8 and UTF-16, hashes it, and writes numbers as text. ForEachUtf16Unit
 * is the one decoder behind ToUtf16 and the UTF-8 hashes, so a UTF-8 text and its UTF-16 form hash
 * alike. AppendUtf8 is the matching encoder, used by ToUtf8 and CodePointText. Nothing here keeps
 * state between calls.
 */
#include "shell/string_extensions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/platform/invariant.h"

namespace oak {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Calls emit(char16_t) for every UTF-16 code unit of the UTF-8 text. Each maximal ill-formed
// subsequence becomes one U+FFFD, the usual decoder rule.
template <class Emit>
void ForEachUtf16Unit(std::string_view s, Emit&& emit) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      emit(static_cast<char16_t>(b0));
      ++i;
      continue;
    }
    int need = 0;
    // These bounds apply to the second byte only; later bytes use 0x80..0xBF. The narrowed cases
    // refuse overlong forms (after E0 and F0), surrogates (after ED) and values above U+10FFFF
    // (after F4).
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      need = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      need = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      need = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      emit(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < need; ++k, ++j) {
      unsigned char b = j < n ? static_cast<unsigned char>(s[j]) : 0;
      unsigned char l = k == 0 ? lo : 0x80, h = k == 0 ? hi : 0xBF;
      if (j >= n || b < l || b > h) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      emit(kReplacement);
      // For example E2 82 41 gives one U+FFFD and then "A". Since j is at least i + 1, the loop
      // always advances.
      i = j;  // the valid prefix is consumed with the bad byte left for the next round
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
      cp -= 0x10000;
      emit(static_cast<char16_t>(0xD800 + (cp >> 10)));
      emit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      emit(static_cast<char16_t>(cp));
    }
    i = j;
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

constexpr uint64_t kDjb2Seed = 5381;

}  // namespace

uint64_t StringExtensions::djb2HashCaseInsensitive(std::string_view utf8) {
  uint64_t h = kDjb2Seed;
  // Mixes with XOR where djb2Hash adds, so the two families give unrelated values. Both "a" and
  // "A" give 177573 ^ 65 = 177636. The mask also merges some non-letters, such as "[" and "{".
  ForEachUtf16Unit(utf8, [&](char16_t c) { h = (h * 33) ^ static_cast<uint64_t>(c & 0xFFDF); });
  return h;
}

uint64_t StringExtensions::djb2HashCaseInsensitive(std::u16string_view text) {
  uint64_t h = kDjb2Seed;
  for (char16_t c : text) h = (h * 33) ^ static_cast<uint64_t>(c & 0xFFDF);
  return h;
}

uint64_t StringExtensions::djb2Hash(std::string_view utf8) {
  uint64_t h = kDjb2Seed;
  // The product wraps modulo 2^64, which is well defined for unsigned values. "a" gives 177573 +
  // 97 = 177670.
  ForEachUtf16Unit(utf8, [&](char16_t c) { h = h * 33 + c; });
  return h;
}

uint64_t StringExtensions::djb2Hash(std::u16string_view text) {
  uint64_t h = kDjb2Seed;
  for (char16_t c : text) h = h * 33 + c;
  return h;
}

std::u16string StringExtensions::ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input: no sequence yields more units than it has bytes.
  out.reserve(utf8.size());
  ForEachUtf16Unit(utf8, [&](char16_t c) { out += c; });
  return out;
}

std::string StringExtensions::ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    AppendUtf8(out, c);  // a lone surrogate becomes U+FFFD
  }
  return out;
}

std::string StringExtensions::IntegerText(int64_t v) {
  // The longest value, with its sign, takes 20 characters, so to_chars cannot run out of room and
  // its error code needs no check. It writes no terminator; r.ptr marks the end.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string StringExtensions::IntegerText(uint64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// One invariant number text for the whole program.
std::string StringExtensions::FloatText(float v) { return engine::Invariant::ToString(v); }
std::string StringExtensions::DoubleText(double v) { return engine::Invariant::ToString(v); }

std::string StringExtensions::CodePointText(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

}  // namespace oak
