/*
 * Splits, parses and formats the short pieces of text that level data is made of, reporting bad
 * input through return values.
 */
#include "data/level_text_util.h"

#include <charconv>
#include <cstdio>

namespace oak::leveltext {

// The pieces are views into the caller's text and must not outlive it. Neighbouring separators
// give empty pieces: "a..b" split at '.' yields "a", "" and "b".
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t pos = text.find(sep, start);
    if (pos == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

bool ParseInt(std::string_view text, int& out) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing characters such as the "x" in "3x" fail here, and out is still unchanged.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  out = value;
  return true;
}

int ParseIntOr(std::string_view text, int fallback) {
  int v = 0;
  return ParseInt(text, v) ? v : fallback;
}

std::string Pad2(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string Quote(std::string_view text) {
  constexpr size_t kMax = 40;
  std::string out = "\"";
  for (size_t i = 0; i < text.size() && i < kMax; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Bytes outside printable ASCII become '?', so a line break in the input cannot split the log
    // line.
    out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
  }
  if (text.size() > kMax) out += "...";
  out += "\"";
  return out;
}

}  // namespace oak::leveltext
