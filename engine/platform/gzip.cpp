/*
 * Converts between plain bytes and a single gzip member held in memory. Inflating steps zlib
 * through the input with a fixed buffer and checks the running total after each step, while
 * compressing makes one pass into a buffer sized up front. Each call sets up and ends its own
 * z_stream, so calls share no state.
 */
#include "engine/platform/gzip.h"

#include <zlib.h>

#include <limits>

namespace engine {

namespace {
constexpr int kGzipWindow = 15 + 16;  // gzip header and trailer, not a raw zlib stream
constexpr size_t kChunk = 16 * 1024;
}  // namespace

std::optional<std::string> Gzip::Inflate(std::string_view data, size_t maxBytes, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (data.empty()) return fail("empty stream");
  // zlib counts input in a uInt, so a longer view would lose its upper bits in the cast below.
  if (data.size() > std::numeric_limits<uInt>::max()) return fail("stream too long");
  z_stream zs{};
  if (inflateInit2(&zs, kGzipWindow) != Z_OK) return fail("zlib could not start");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  char buffer[kChunk];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buffer);
    zs.avail_out = kChunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      // Z_BUF_ERROR here means the input ran out before the stream ended.
      return fail(rc == Z_BUF_ERROR ? "stream cut short" : "damaged stream");
    }
    size_t produced = kChunk - zs.avail_out;
    // Tested before the append, so `out` never passes the cap, though exactly maxBytes is
    // accepted. With a cap of 20000, a first chunk of 16384 is kept and a second of 4000 is
    // refused (20384).
    if (out.size() + produced > maxBytes) {
      inflateEnd(&zs);
      return fail("inflated size over the cap");
    }
    out.append(buffer, produced);
    if (rc == Z_OK && zs.avail_in == 0 && produced == 0) {
      inflateEnd(&zs);
      return fail("stream cut short");
    }
  }
  bool trailing = zs.avail_in != 0;
  inflateEnd(&zs);
  if (trailing) return fail("bytes after the end of the stream");
  return out;
}

std::string Gzip::Compress(std::string_view data) {
  z_stream zs{};
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out;
  // deflateBound is the worst case for this length, which lets one Z_FINISH call end the stream.
  // Any other outcome gives an empty string.
  out.resize(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&zs, Z_FINISH);
  out.resize(rc == Z_STREAM_END ? zs.total_out : 0);
  deflateEnd(&zs);
  return out;
}

}  // namespace engine
