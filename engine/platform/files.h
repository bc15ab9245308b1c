#pragma once
// File helpers for the data folder and caches. Paths are full paths (build them with Join from
// DataFolder::Path()). Nothing throws: a failure returns none/false and writes a "[Files]" log
// line. A missing file is an ordinary miss and is not logged.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  // Largest file the read helpers will load; anything bigger is refused as bad input.
  static constexpr uint64_t kMaxReadBytes = 512ull << 20;

  // Why a read gave nothing: no file; something that is not a regular file (a FIFO, a device, a
  // folder, a link loop or a link to nothing); a file too large to be what was asked for; or a
  // file that is there but could not be read (permission, I/O error), whose contents may be fine.
  enum class ReadError { None, Missing, NotRegular, TooLarge, Unreadable };

  static bool Exists(const std::string& path);  // file or folder
  static bool IsFile(const std::string& path);
  static std::optional<std::string> ReadText(const std::string& path, ReadError* why = nullptr,
                                             uint64_t maxBytes = kMaxReadBytes);
  // An optional file such as a settings file: its text, or none. A missing file is silent (the
  // defaults hold); anything else that cannot be taken is skipped with a warning under `what`
  // that says what was found there: a FIFO, a folder, a device, a socket, a link to nothing, a
  // link loop, a file over `maxBytes`, or a read error.
  static std::optional<std::string> ReadOptionalText(const std::string& path, std::string_view what,
                                                     uint64_t maxBytes = kMaxReadBytes);
  // What is at `path` when it is not a regular file, for log lines ("a FIFO", "a link to
  // nothing"); empty for a regular file, a link to one, or nothing at all.
  static std::string DescribeNonRegular(const std::string& path);
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path, ReadError* why = nullptr);

  // Atomic replace: the file holds either its old contents or the new ones, never a mix, even if
  // the process dies or the machine loses power (temp file, fsync, rename, fsync of the folder).
  // The folder must exist. A link is written through to its target; a path that is not a
  // regular file (a device, a FIFO, a folder) or a link that leads nowhere is refused (logged).
  static bool WriteText(const std::string& path, std::string_view text);
  static bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes);
  // Runs after each completed replace (kill tests stop the process between two writes); unset in
  // the game.
  static inline void (*afterWrite)(const std::string& path) = nullptr;

  // Appends `line` and a newline to a call log, one write per line, so concurrent writers never
  // interleave inside a line. Only a regular file is written: a FIFO is never waited on and a
  // link is not followed. Creates the file; false (not logged: callers log once) on failure.
  static bool AppendLine(const std::string& path, std::string_view line);

  // Deletes temp files that writes to `path` by processes now gone (killed mid-write) left.
  static void RemoveStaleTempFiles(const std::string& path);

  // Removes a file or an empty folder. True when nothing is left at the path.
  static bool Delete(const std::string& path);
  // Creates the folder and its parents. True when the folder exists afterwards.
  static bool CreateDir(const std::string& path);
  // Atomic rename within one file system; false (logged) on failure.
  static bool Rename(const std::string& from, const std::string& to);
  // Renames a damaged file (or a link, not its target) to the first free "<path>.corrupt-<n>",
  // keeping it for inspection; the new name, or none (logged) when it could not be moved.
  static std::optional<std::string> MoveAside(const std::string& path);

  // a + "/" + b with exactly one separator between them, whatever a ends with and b starts with.
  // Join("", b) is b without leading separators.
  static std::string Join(std::string_view a, std::string_view b);

  // Reduces a name taken from a server reply or option to a bare file name: percent-decoded
  // (malformed escapes are kept as typed), then rejected (none, logged) when it is empty, "." or
  // "..", contains '/', '\\' or a control character, or is longer than 255 bytes.
  static std::optional<std::string> SafeFileName(std::string_view name);
};

}  // namespace engine
