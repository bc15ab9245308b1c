/*
 * Keeps typed values in a sorted map as little-endian bytes and moves them to and from one
 * checksummed file. Setters encode a value and hand it to SetEncoded, which masks it and marks the
 * store dirty; getters go through Find and undo the mask on a copy. Serialize and Parse convert
 * between the memory mask, which lasts one run, and the file's own stream, keyed by a stored
 * nonce. Loading replaces the entries only after the whole file has passed its checks; otherwise
 * the file is set aside and the store starts empty.
 */
#include "engine/platform/pref_store.h"

#include <zlib.h>

#include <bit>
#include <cstring>
#include <span>

#include "engine/core/log.h"
#include "engine/platform/entropy.h"
#include "engine/platform/files.h"

namespace engine {
namespace {

// File layout, little-endian:
//   "OAKPREFS" | u16 version | u8 kind | u8 0 | u64 nonce | u32 count | u32 body length |
//   body | u32 CRC-32 of everything before it.
// Body: count records of u8 type | u32 key length | key | u32 value length | value.
// In an obscuring store the body is XORed with a stream keyed by kFileKey and the nonce.
// The exact total length and the CRC catch truncation and damage.
constexpr char kMagic[8] = {'O', 'A', 'K', 'P', 'R', 'E', 'F', 'S'};
// Parse accepts exactly this number, so raising it without reading the old layout sends existing
// files aside as damaged.
constexpr uint16_t kVersion = 1;
// 28 bytes. With the trailer, the smallest valid file is 32 bytes: an empty store.
constexpr size_t kHeaderSize = 8 + 2 + 1 + 1 + 8 + 4 + 4;
constexpr size_t kTrailerSize = 4;
// Must stay the same between builds. The CRC covers the body as stored, so with another key an old
// file would pass the checksum and then decode to nonsense.
constexpr uint64_t kFileKey = 0x4f616b2d50726566ULL;
// Bounds on lengths read from a file, enforced in Parse only; the setters do not check them.
constexpr size_t kMaxKey = 64u << 10;
constexpr size_t kMaxBody = 256u << 20;
constexpr uint64_t kGolden = 0x9e3779b97f4a7c15ULL;

// XOR is its own inverse, so the same call with the same seed both masks and unmasks. Each 8-byte
// block gets its own mixed word: for 10 bytes, block 0 covers bytes 0 to 7 and block 1 the last 2.
// Bytes are taken from the low end of the word, so the result does not depend on the machine's
// byte order.
void XorStream(uint64_t seed, char* data, size_t size) {
  auto* bytes = reinterpret_cast<unsigned char*>(data);
  for (size_t block = 0; block * 8 < size; ++block) {
    uint64_t k = Entropy::Mix(seed + block * kGolden);
    size_t n = std::min<size_t>(8, size - block * 8);
    for (size_t i = 0; i < n; ++i) bytes[block * 8 + i] ^= static_cast<unsigned char>(k >> (8 * i));
  }
}

void PutU8(std::string& s, uint8_t v) { s += static_cast<char>(v); }
void PutU16(std::string& s, uint16_t v) {
  for (int i = 0; i < 2; ++i) s += static_cast<char>(v >> (8 * i));
}
void PutU32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i));
}
void PutU64(std::string& s, uint64_t v) {
  for (int i = 0; i < 8; ++i) s += static_cast<char>(v >> (8 * i));
}

// The step through uint8_t stops sign extension: where char is signed, a byte 0x80 would otherwise
// set all the higher bits of the result.
uint64_t GetLE(const char* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<uint8_t>(p[i])) << (8 * i);
  return v;
}

uint32_t Crc(const char* data, size_t size) {
  // With a null buffer zlib returns the starting value for a new checksum.
  uLong c = crc32(0L, Z_NULL, 0);
  return static_cast<uint32_t>(crc32(c, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

void Encode32(uint32_t v, char out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(v >> (8 * i));
}
void Encode64(uint64_t v, char out[8]) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(v >> (8 * i));
}

// Size a stored value must have; 0 means any length is accepted, which holds for strings.
size_t FixedSize(PrefType t) {
  switch (t) {
    case PrefType::Int: return 4;
    case PrefType::Int64: return 8;
    case PrefType::Float: return 4;
    case PrefType::Bool: return 1;
    case PrefType::String: return 0;
  }
  return 0;
}

}  // namespace

PrefStore::PrefStore(Kind kind) : kind_(kind) {
  if (kind_ == Kind::Obscured) mask_ = Entropy::Next64();
}

// The delegated constructor draws the mask first, because Load masks each value it reads. A
// damaged file does not make construction fail; it leaves an empty store.
PrefStore::PrefStore(Kind kind, std::string path) : PrefStore(kind) {
  path_ = std::move(path);
  Load();
}

PrefStore::~PrefStore() = default;

// Does nothing in a plain store, so callers need not check the kind. Applying it twice with the
// same salt gives the original bytes back.
void PrefStore::Mask(uint64_t salt, char* data, size_t size) const {
  if (kind_ == Kind::Obscured) XorStream(mask_ ^ salt, data, size);
}

// A key held under another type counts as absent, which is how a Get of the wrong type ends in the
// default. The map's transparent comparison lets it search without building a std::string.
const PrefStore::Entry* PrefStore::Find(std::string_view key, PrefType type) const {
  auto it = entries_.find(key);
  if (it == entries_.end() || it->second.type != type) return nullptr;
  return &it->second;
}

void PrefStore::Decode(const Entry& e, void* out, size_t size) const {
  char buf[8] = {};
  size = std::min(size, sizeof buf);
  e.bytes.copy(buf, size);  // a shorter stored value leaves the rest zero
  Mask(e.salt, buf, size);
  std::memcpy(out, buf, size);
}

// An existing entry of the same type keeps its salt, so the new value can be masked and compared
// with the stored bytes directly. Comparison is by bits: setting a float from 0.0 to -0.0 counts
// as a change, while the same NaN pattern does not.
void PrefStore::SetEncoded(std::string_view key, PrefType type, const void* data, size_t size) {
  auto it = entries_.find(key);
  if (it != entries_.end() && it->second.type == type) {
    Entry& e = it->second;
    if (size <= 8) {
      // Same type: compare in masked form, so an unchanged value costs no allocation.
      char buf[8];
      std::memcpy(buf, data, size);
      Mask(e.salt, buf, size);
      if (e.bytes.size() == size && std::memcmp(e.bytes.data(), buf, size) == 0) return;
      e.bytes.assign(buf, size);
    } else {
      std::string masked(static_cast<const char*>(data), size);
      Mask(e.salt, masked.data(), size);
      if (masked == e.bytes) return;
      e.bytes = std::move(masked);
    }
    dirty_ = true;
    return;
  }
  // A new key or a change of type gets a fresh salt. The counter differs for each entry, so equal
  // values under two keys are masked from different seeds.
  Entry e{type, kind_ == Kind::Obscured ? Entropy::Mix(mask_ + ++saltCounter_) : 0,
          std::string(static_cast<const char*>(data), size)};
  Mask(e.salt, e.bytes.data(), size);
  if (it != entries_.end())
    it->second = std::move(e);
  else
    entries_.emplace(std::string(key), std::move(e));
  dirty_ = true;
}

int32_t PrefStore::GetInt(std::string_view key, int32_t def) const {
  const Entry* e = Find(key, PrefType::Int);
  if (!e) return def;
  char b[4];
  Decode(*e, b, 4);
  return static_cast<int32_t>(static_cast<uint32_t>(GetLE(b, 4)));
}

int64_t PrefStore::GetInt64(std::string_view key, int64_t def) const {
  const Entry* e = Find(key, PrefType::Int64);
  if (!e) return def;
  char b[8];
  Decode(*e, b, 8);
  return static_cast<int64_t>(GetLE(b, 8));
}

float PrefStore::GetFloat(std::string_view key, float def) const {
  const Entry* e = Find(key, PrefType::Float);
  if (!e) return def;
  char b[4];
  Decode(*e, b, 4);
  return std::bit_cast<float>(static_cast<uint32_t>(GetLE(b, 4)));
}

bool PrefStore::GetBool(std::string_view key, bool def) const {
  const Entry* e = Find(key, PrefType::Bool);
  if (!e) return def;
  char b[1];
  Decode(*e, b, 1);
  return b[0] != 0;
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  const Entry* e = Find(key, PrefType::String);
  if (!e) return std::string(def);
  // Unmasks a copy, so the entry itself stays masked.
  std::string s = e->bytes;
  Mask(e->salt, s.data(), s.size());
  return s;
}

void PrefStore::SetInt(std::string_view key, int32_t v) {
  char b[4];
  Encode32(static_cast<uint32_t>(v), b);
  SetEncoded(key, PrefType::Int, b, 4);
}

void PrefStore::SetInt64(std::string_view key, int64_t v) {
  char b[8];
  Encode64(static_cast<uint64_t>(v), b);
  SetEncoded(key, PrefType::Int64, b, 8);
}

void PrefStore::SetFloat(std::string_view key, float v) {
  char b[4];
  Encode32(std::bit_cast<uint32_t>(v), b);
  SetEncoded(key, PrefType::Float, b, 4);
}

void PrefStore::SetBool(std::string_view key, bool v) {
  char b[1] = {static_cast<char>(v ? 1 : 0)};
  SetEncoded(key, PrefType::Bool, b, 1);
}

void PrefStore::SetString(std::string_view key, std::string_view v) {
  SetEncoded(key, PrefType::String, v.data(), v.size());
}

// Ignores the type: it can be true for a key whose GetInt still returns the default because it
// holds a string.
bool PrefStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

std::optional<PrefType> PrefStore::TypeOf(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second.type;
}

void PrefStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  // Deleting a key that is not there leaves the store clean, so it causes no write.
  if (it == entries_.end()) return;
  entries_.erase(it);
  dirty_ = true;
}

void PrefStore::DeleteAll() {
  if (entries_.empty()) return;
  entries_.clear();
  dirty_ = true;
}

std::vector<std::string> PrefStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(entries_.size());
  for (auto& [k, e] : entries_) keys.push_back(k);
  return keys;
}

// The memory mask is lost when the run ends, so each value is first unmasked inside the body, then
// the whole body is covered by the file stream. An Int under "hp" takes 1 + 4 + 2 + 4 + 4 = 15
// body bytes, giving a 47-byte file.
std::string PrefStore::Serialize() const {
  std::string body;
  for (auto& [key, e] : entries_) {
    PutU8(body, static_cast<uint8_t>(e.type));
    PutU32(body, static_cast<uint32_t>(key.size()));
    body += key;
    PutU32(body, static_cast<uint32_t>(e.bytes.size()));
    size_t at = body.size();
    body += e.bytes;
    Mask(e.salt, body.data() + at, e.bytes.size());  // back to the plain value
  }
  uint64_t nonce = 0;
  if (kind_ == Kind::Obscured) {
    // Stored in the header, since Parse needs it to rebuild the same stream.
    nonce = Entropy::Next64();
    XorStream(kFileKey ^ nonce, body.data(), body.size());
  }
  std::string out;
  out.reserve(kHeaderSize + body.size() + kTrailerSize);
  out.append(kMagic, sizeof kMagic);
  PutU16(out, kVersion);
  PutU8(out, static_cast<uint8_t>(kind_));
  PutU8(out, 0);
  PutU64(out, nonce);
  PutU32(out, static_cast<uint32_t>(entries_.size()));
  PutU32(out, static_cast<uint32_t>(body.size()));
  out += body;
  PutU32(out, Crc(out.data(), out.size()));
  return out;
}

// Builds a separate map and swaps it in at the end, so a failure at any record leaves entries_ as
// it was. Length and checksum are verified before the body is decoded.
bool PrefStore::Parse(std::string_view file, std::string& error) {
  if (file.size() < kHeaderSize + kTrailerSize) {
    error = "file too short (" + std::to_string(file.size()) + " bytes)";
    return false;
  }
  if (std::memcmp(file.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a preference file";
    return false;
  }
  // Offsets from here, past the magic: version 0, kind 2, a zero byte 3 that is not checked, nonce
  // 4, count 12, body length 16.
  const char* h = file.data() + sizeof kMagic;
  uint16_t version = static_cast<uint16_t>(GetLE(h, 2));
  uint8_t kind = static_cast<uint8_t>(h[2]);
  uint64_t nonce = GetLE(h + 4, 8);
  uint32_t count = static_cast<uint32_t>(GetLE(h + 12, 4));
  uint32_t bodyLen = static_cast<uint32_t>(GetLE(h + 16, 4));
  if (version != kVersion) {
    error = "unknown version " + std::to_string(version);
    return false;
  }
  if (kind != static_cast<uint8_t>(kind_)) {
    error = "file of the other store kind";
    return false;
  }
  if (bodyLen > kMaxBody || kHeaderSize + bodyLen + kTrailerSize != file.size()) {
    error = "length mismatch (truncated or extended): header says " + std::to_string(bodyLen) +
            " body bytes, file has " + std::to_string(file.size()) + " bytes";
    return false;
  }
  uint32_t stored = static_cast<uint32_t>(GetLE(file.data() + kHeaderSize + bodyLen, 4));
  if (Crc(file.data(), kHeaderSize + bodyLen) != stored) {
    error = "checksum mismatch";
    return false;
  }
  std::string body(file.substr(kHeaderSize, bodyLen));
  if (kind_ == Kind::Obscured) XorStream(kFileKey ^ nonce, body.data(), body.size());

  std::map<std::string, Entry, std::less<>> parsed;
  size_t at = 0;
  // `at` never passes the end of the body, so the subtraction cannot wrap. A false, huge count
  // simply fails at the first record that is not there.
  auto need = [&](size_t n) { return body.size() - at >= n; };
  for (uint32_t i = 0; i < count; ++i) {
    if (!need(5)) {
      error = "record " + std::to_string(i) + " cut short";
      return false;
    }
    auto type = static_cast<PrefType>(static_cast<uint8_t>(body[at]));
    if (type < PrefType::Int || type > PrefType::String) {
      error = "unknown value type";
      return false;
    }
    size_t keyLen = GetLE(body.data() + at + 1, 4);
    at += 5;
    // The extra 4 covers the value length that follows the key and is read without another check.
    if (keyLen > kMaxKey || !need(keyLen + 4)) {
      error = "record " + std::to_string(i) + " cut short";
      return false;
    }
    std::string key = body.substr(at, keyLen);
    at += keyLen;
    size_t valLen = GetLE(body.data() + at, 4);
    at += 4;
    if (!need(valLen)) {
      error = "record " + std::to_string(i) + " cut short";
      return false;
    }
    size_t fixed = FixedSize(type);
    if (fixed != 0 && valLen != fixed) {
      error = "bad value size for key \"" + key + "\"";
      return false;
    }
    Entry e{type, 0, body.substr(at, valLen)};
    at += valLen;
    // The size check above guarantees that the one byte exists.
    if (type == PrefType::Bool && static_cast<uint8_t>(e.bytes[0]) > 1) {
      error = "bad bool value";
      return false;
    }
    if (kind_ == Kind::Obscured) {
      // Salts are not stored in the file; each load assigns new ones under this run's mask.
      e.salt = Entropy::Mix(mask_ + ++saltCounter_);
      Mask(e.salt, e.bytes.data(), e.bytes.size());
    }
    if (!parsed.emplace(std::move(key), std::move(e)).second) {
      error = "duplicate key";
      return false;
    }
  }
  if (at != body.size()) {
    error = "trailing bytes after the last record";
    return false;
  }
  entries_ = std::move(parsed);
  return true;
}

void PrefStore::Load() {
  entries_.clear();
  dirty_ = false;
  Files::RemoveStaleTempFiles(path_);
  Files::ReadError why = Files::ReadError::None;
  auto bytes = Files::ReadBytes(path_, &why);
  // Tested before the general failure below, so a first run is neither logged nor set aside.
  if (why == Files::ReadError::Missing) return;  // first run
  std::string error;
  if (!bytes) {
    // A link to nothing is not a first run: it is moved aside, logged, like a damaged file.
    error = why == Files::ReadError::NotRegular ? "not a regular file, or a link to nothing"
            : why == Files::ReadError::TooLarge ? "too large"
                                                : "unreadable";
  } else if (Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), error)) {
    return;
  }
  SetAside(error);
}

// The store stays clean here, so no empty file is written until something changes.
void PrefStore::SetAside(const std::string& reason) {
  entries_.clear();
  auto aside = Files::MoveAside(path_);
  Log::Error("[Prefs] \"" + path_ + "\" is damaged (" + reason + "); " +
             (aside ? "moved aside to \"" + *aside + "\"" : std::string("could not move it aside")) +
             "; starting with empty values");
}

// Inner closes report true without writing. An unmatched call leaves the depth at 0 and acts like
// SaveIfDirty.
bool PrefStore::EndBatch() {
  if (batchDepth_ > 0) --batchDepth_;
  if (batchDepth_ > 0) return true;
  return dirty_ ? Save() : true;
}

bool PrefStore::Save() {
  if (batchDepth_ > 0) {
    // Set even when nothing changed, so a Save asked for inside a batch is carried out when the
    // outermost one closes.
    dirty_ = true;
    return true;
  }
  // Cleared before the write and not set again on failure; otherwise SaveIfDirty would retry a
  // failing disk on each call.
  dirty_ = false;
  if (path_.empty()) return true;
  std::string data = Serialize();
  if (!Files::WriteBytes(path_, std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()))) {
    Log::Error("[Prefs] could not write \"" + path_ + "\"; values stay in memory and are written with the next change");
    return false;
  }
  ++writeCount_;
  return true;
}

}  // namespace engine
