#pragma once
// Small helpers of the level text readers and writers.
#include <string>
#include <string_view>
#include <vector>

namespace oak::leveltext {

// Pieces between separators; an empty text gives one empty piece.
std::vector<std::string_view> Split(std::string_view text, char sep);

// Whole-text integer with optional surrounding blanks and sign. False when unreadable
// (empty, stray characters, out of int range).
bool ParseInt(std::string_view text, int& out);
// The number, or `fallback` when unreadable.
int ParseIntOr(std::string_view text, int fallback);

// 0..9 for a decimal digit, -1 otherwise.
inline int Digit(char c) { return (c >= '0' && c <= '9') ? c - '0' : -1; }

inline bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}
inline bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
// The text after the first n characters (empty when shorter).
inline std::string_view After(std::string_view s, size_t n) { return n < s.size() ? s.substr(n) : std::string_view{}; }

// Two-digit zero padding as the writers use ("{0:00}"); wider numbers keep all digits.
std::string Pad2(int n);

// A quoted, shortened copy of outside text for log lines.
std::string Quote(std::string_view text);

}  // namespace oak::leveltext
