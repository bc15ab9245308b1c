/*
 * Reads, writes and tidies files through POSIX calls, reporting failures by return value and
 * mostly with a log line. Reads go through ReadAll, which refuses anything but a regular file
 * within a size limit. Whole-file writes go through AtomicWrite, which fills a temp file beside
 * the target and renames it into place, so readers see either the old or the new contents.
 * AppendLine is the exception and writes directly to the file. MoveAside and RemoveStaleTempFiles
 * deal with what damaged files and interrupted writes leave behind.
 */
#include "engine/platform/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "engine/core/log.h"

namespace engine {
namespace {

// The error number comes in as an argument, so the string work here cannot overwrite it before it
// is reported.
void LogErrno(std::string_view what, const std::string& path, int err) {
  std::string m = "[Files] ";
  m.append(what);
  m += " failed for \"" + path + "\": ";
  m += std::strerror(err);
  Log::Warning(m);
}

// Reads the whole file into `out` (string or byte vector).
template <class Buffer>
Files::ReadError ReadAll(const std::string& path, Buffer& out, uint64_t maxBytes = Files::kMaxReadBytes) {
  using E = Files::ReadError;
  // Non-blocking open: a FIFO without a writer (or a device) in place of a file would otherwise
  // hold the program before its first frame. Only a regular file is read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved because the lstat below may change errno.
    int err = errno;
    // ENOTDIR means a parent in the path is a file, so nothing can exist there: that counts as
    // missing as well.
    if (err == ENOENT || err == ENOTDIR) {
      // A link to nothing is not a missing file: the caller must not take it for a first run.
      struct stat lst {};
      if (::lstat(path.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        Log::Warning("[Files] link to a missing file: \"" + path + "\"");
        return E::NotRegular;
      }
      return E::Missing;
    }
    LogErrno("open", path, err);
    // ELOOP is a chain of links without an end; it is reported like other things that are not a
    // file.
    return err == ELOOP ? E::NotRegular : E::Unreadable;
  }
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the answer holds for the very file
  // that is read below, even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    LogErrno("stat", path, errno);
    ::close(fd);
    return E::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    Log::Warning("[Files] not a regular file: \"" + path + "\"");
    ::close(fd);
    return E::NotRegular;
  }
  // Non-blocking mode was only needed for the open; the reads below use normal mode.
  if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    Log::Warning("[Files] file too large to read: \"" + path + "\"");
    ::close(fd);
    return E::TooLarge;
  }
  out.clear();
  out.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  for (;;) {
    // End of file shows only as a read of 0 bytes, which needs free room in the buffer. A 100-byte
    // file fills the buffer, grows it to 4196, reads 0 and is cut back to 100. Files that report
    // size 0, as in /proc, are read this way from the start.
    if (done == out.size()) {
      // The file may have grown since fstat; read on in steps.
      if (out.size() >= maxBytes) break;
      out.resize(out.size() + 4096);
    }
    ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      LogErrno("read", path, errno);
      ::close(fd);
      return E::Unreadable;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  ::close(fd);
  return E::None;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. On failure
// errno is left for the caller to log.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can always be opened
// as a folder name.
std::string ParentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write replaces. A link is followed, so a linked save stays linked; none (logged)
// when the path is not a regular file (a device such as /dev/full, a FIFO, a folder), since the
// rename would put a file in its place, or when a link leads nowhere.
std::optional<std::string> WriteTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return path;  // a new file
    LogErrno("stat", path, errno);
    return std::nullopt;
  }
  std::string target = path;
  if (S_ISLNK(st.st_mode)) {
    // With a null buffer realpath allocates the result, which must be freed here.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) {
      LogErrno("follow the link", path, errno);
      return std::nullopt;
    }
    target = real;
    std::free(real);
    // Until now st described the link itself; the regular-file test below needs the mode of its
    // target.
    if (::stat(target.c_str(), &st) != 0) {
      LogErrno("stat", target, errno);
      return std::nullopt;
    }
  }
  if (!S_ISREG(st.st_mode)) {
    Log::Warning("[Files] not a regular file, not replaced: \"" + path + "\"");
    return std::nullopt;
  }
  return target;
}

// The order is what protects the old contents: write, fsync, close, rename. Each failure before
// the rename removes the temp and leaves the target as it was.
bool AtomicWrite(const std::string& requested, const uint8_t* data, size_t size) {
  auto target = WriteTarget(requested);
  if (!target) return false;
  const std::string& path = *target;
  // The temp name carries the process id, so two processes writing the same file never share
  // a half-written temp; the rename below is what makes the new contents visible.
  std::string tmp = path + ".tmp." + std::to_string(::getpid());
  // O_TRUNC matters when a leftover temp bears the same process id: its old bytes must not trail
  // the new ones.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    LogErrno("create", tmp, errno);
    return false;
  }
  if (!WriteAll(fd, data, size)) {
    LogErrno("write", tmp, errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  // Without this the rename could reach the disk before the data, and a crash would leave the name
  // on an incomplete file.
  if (::fsync(fd) != 0) {
    LogErrno("fsync", tmp, errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    LogErrno("close", tmp, errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // The temp lies in the target's own folder because rename cannot cross file systems.
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    LogErrno("rename", tmp, errno);
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename itself must reach the disk, or a power loss can bring back the old name.
  std::string dir = ParentOf(path);
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    // EINVAL comes from file systems that cannot sync a folder. The new contents are already in
    // place, so a failure here is logged at most and the write still counts as done.
    if (::fsync(dfd) != 0 && errno != EINVAL) LogErrno("fsync", dir, errno);
    ::close(dfd);
  }
  // The hook receives the resolved path, which differs from the requested one when that was a
  // link.
  if (Files::afterWrite) Files::afterWrite(path);
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// stat follows links, so a link to nothing does not exist for this function.
bool Files::Exists(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool Files::IsFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> Files::ReadText(const std::string& path, ReadError* why, uint64_t maxBytes) {
  std::string s;
  ReadError e = path.empty() ? ReadError::Missing : ReadAll(path, s, maxBytes);
  // Set on success too, so a value left from an earlier call cannot mislead the caller.
  if (why) *why = e;
  if (e != ReadError::None) return std::nullopt;
  return s;
}

std::optional<std::string> Files::ReadOptionalText(const std::string& path, std::string_view what, uint64_t maxBytes) {
  ReadError why = ReadError::None;
  auto text = ReadText(path, &why, maxBytes);
  // A missing optional file is normal and stays silent; the other failures get a line naming what
  // was skipped.
  if (text || why == ReadError::Missing) return text;
  std::string reason;
  switch (why) {
    case ReadError::NotRegular: {
      std::string kind = DescribeNonRegular(path);
      reason = (kind.empty() ? std::string("something") : kind) + ", not a regular file";
      break;
    }
    case ReadError::TooLarge: reason = "larger than " + std::to_string(maxBytes) + " bytes"; break;
    default: reason = "it could not be read"; break;
  }
  Log::Warning(std::string(what) + ": \"" + path + "\" skipped (" + reason + "); the defaults stay");
  return std::nullopt;
}

// Empty means either a regular file or nothing at that path. A link is described by what it leads
// to.
std::string Files::DescribeNonRegular(const std::string& path) {
  struct stat lst {};
  if (path.empty() || ::lstat(path.c_str(), &lst) != 0) return {};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ELOOP) return "a link loop";
    return S_ISLNK(lst.st_mode) ? "a link to nothing" : "something that cannot be examined";
  }
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "something of another kind";
}

std::optional<std::vector<uint8_t>> Files::ReadBytes(const std::string& path, ReadError* why) {
  std::vector<uint8_t> b;
  ReadError e = path.empty() ? ReadError::Missing : ReadAll(path, b);
  if (why) *why = e;
  if (e != ReadError::None) return std::nullopt;
  return b;
}

bool Files::AppendLine(const std::string& path, std::string_view line) {
  std::string text;
  text.reserve(line.size() + 1);
  text.append(line).push_back('\n');
  // O_APPEND puts each write at the current end of the file, O_NOFOLLOW refuses a link as the last
  // part of the path, and O_NONBLOCK keeps a FIFO from holding the program. Failure is told only
  // by the result, without a log line.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const char* p = text.data();
  size_t left = text.size();
  while (ok && left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
    } else {
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
  ::close(fd);
  return ok;
}

bool Files::WriteText(const std::string& path, std::string_view text) {
  if (path.empty()) return false;
  return AtomicWrite(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool Files::WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  if (path.empty()) return false;
  return AtomicWrite(path, bytes.data(), bytes.size());
}

bool Files::Delete(const std::string& path) {
  if (path.empty()) return false;
  // A file that is already gone counts as deleted. remove also takes an empty folder.
  if (::remove(path.c_str()) == 0 || errno == ENOENT) return true;
  LogErrno("delete", path, errno);
  return false;
}

bool Files::CreateDir(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // The folder itself is checked, because create_directories returns false when it already
  // existed.
  if (std::filesystem::is_directory(path, ec)) return true;
  Log::Warning("[Files] cannot create folder \"" + path + "\"");
  return false;
}

void Files::RemoveStaleTempFiles(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p(path);
  std::string prefix = p.filename().string() + ".tmp.";
  std::filesystem::path dir = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
  // The error_code forms do not throw; a folder that cannot be opened simply ends the loop.
  for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string digits = name.substr(prefix.size());
    // At most nine digits, so the number fits a 32-bit pid_t and stol cannot overflow. Names with
    // other endings are not temps made by AtomicWrite and stay.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Temps with this process's
    // own id are removed as well, so call this when no write to the same path is under way.
    pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Only temps of processes that are gone: a live writer may be about to rename its own.
    if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) std::filesystem::remove(it->path(), ec);
  }
}

bool Files::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  LogErrno("rename", from, errno);
  return false;
}

std::optional<std::string> Files::MoveAside(const std::string& path) {
  // With ".corrupt-1" taken, the file becomes ".corrupt-2", so earlier damaged copies are kept.
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = path + ".corrupt-" + std::to_string(n);
    struct stat st {};
    // lstat: an earlier link to nothing that was moved aside still takes its name.
    if (::lstat(candidate.c_str(), &st) == 0 || errno != ENOENT) continue;
    if (Rename(path, candidate)) return candidate;
    // A failed rename ends the search, and Rename() has already logged it.
    return std::nullopt;
  }
  Log::Warning("[Files] no free name to move \"" + path + "\" aside");
  return std::nullopt;
}

// Exactly one slash joins the parts: "data/" and "/device_id" give "data/device_id". The root "/"
// keeps its slash, and an empty first part gives the second without leading slashes.
std::string Files::Join(std::string_view a, std::string_view b) {
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  if (a.empty()) return std::string(b);
  while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out.append(b);
  return out;
}

// Percent escapes are decoded once and the checks run on the result, so "%2e%2e" is refused as
// ".." and "a%2Fb" for its slash. An incomplete or non-hexadecimal escape stays as written: "100%"
// passes unchanged.
std::optional<std::string> Files::SafeFileName(std::string_view name) {
  std::string decoded;
  decoded.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '%' && i + 2 < name.size()) {
      int hi = HexValue(name[i + 1]), lo = HexValue(name[i + 2]);
      if (hi >= 0 && lo >= 0) {
        decoded += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    decoded += name[i];
  }
  const char* why = nullptr;
  if (decoded.empty())
    why = "empty";
  else if (decoded == "." || decoded == "..")
    why = "a folder reference";
  else if (decoded.size() > 255)
    why = "too long";
  else {
    // Unsigned, so the bytes of UTF-8 letters do not compare as negative and count as control
    // characters.
    for (unsigned char c : decoded) {
      if (c == '/' || c == '\\') {
        why = "a path separator";
        break;
      }
      if (c < 0x20 || c == 0x7f) {
        why = "a control character";
        break;
      }
    }
  }
  if (why) {
    Log::Warning(std::string("[Files] unsafe file name refused (") + why + "): \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  // Callers must use this decoded name, since the checks were made on it and not on the argument.
  return decoded;
}

}  // namespace engine
