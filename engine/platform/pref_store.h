#pragma once
// One typed key-value preference store. Two kinds share the code: a plain store, and an
// obscuring store whose values are masked in memory (per-run random mask) and on disk (keyed
// stream with a fresh nonce per write), so neither a memory scan nor the file shows them as
// plain text. This is tamper resistance, not cryptography.
//
// A key holds one value of one type; Set with another type replaces it, and a Get of another
// type gives the default. Keys are exact, case-sensitive bytes.
//
// File backing: Set changes memory only and marks the store dirty; Save writes the whole store
// atomically (Files::WriteBytes). A missing file is an empty store. An unreadable, truncated or
// corrupt file is logged, renamed aside to "<file>.corrupt-<n>" and the store starts empty.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefType : uint8_t { Int = 1, Int64 = 2, Float = 3, Bool = 4, String = 5 };

class PrefStore {
 public:
  enum class Kind : uint8_t { Plain = 0, Obscured = 1 };

  // Memory only: Save keeps nothing and succeeds.
  explicit PrefStore(Kind kind);
  // Backed by the file at `path`, loaded now.
  PrefStore(Kind kind, std::string path);
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;
  // Does not save: callers decide when a write happens (FlushDirtyPrefs, Save).
  ~PrefStore();

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  int64_t GetInt64(std::string_view key, int64_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  bool GetBool(std::string_view key, bool defaultValue = false) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  // Setting the value a key already holds changes nothing and leaves the store clean.
  void SetInt(std::string_view key, int32_t value);
  void SetInt64(std::string_view key, int64_t value);
  void SetFloat(std::string_view key, float value);
  void SetBool(std::string_view key, bool value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  std::optional<PrefType> TypeOf(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  size_t Count() const { return entries_.size(); }
  std::vector<std::string> Keys() const;

  // Writes now when file-backed. On failure (logged) the values stay in memory and the store is
  // not retried every frame: the next change or Save writes it again.
  bool Save();
  // Save only when something changed since the last write. No I/O or allocation when clean.
  void SaveIfDirty() {
    if (dirty_) Save();
  }
  bool IsDirty() const { return dirty_; }

  // Several changes that must reach the file together (a purchase's goods with its receipt):
  // while a batch is open Save only keeps the store dirty; closing the outermost batch writes
  // once. A process killed inside a batch leaves the file as it was before the batch.
  void BeginBatch() { ++batchDepth_; }
  bool EndBatch();
  bool InBatch() const { return batchDepth_ > 0; }

  Kind kind() const { return kind_; }
  const std::string& path() const { return path_; }  // empty for a memory store
  // Completed file writes since the store was made (diagnostics and tests).
  uint64_t WriteCount() const { return writeCount_; }

 private:
  struct Entry {
    PrefType type;
    uint64_t salt;      // per-entry part of the memory mask (0 in a plain store)
    std::string bytes;  // encoded value, masked in an obscuring store
  };

  const Entry* Find(std::string_view key, PrefType type) const;
  void SetEncoded(std::string_view key, PrefType type, const void* data, size_t size);
  void Mask(uint64_t salt, char* data, size_t size) const;
  void Decode(const Entry& e, void* out, size_t size) const;
  void Load();
  void SetAside(const std::string& reason);
  std::string Serialize() const;
  bool Parse(std::string_view file, std::string& error);

  Kind kind_;
  std::string path_;
  std::map<std::string, Entry, std::less<>> entries_;
  uint64_t mask_ = 0;
  uint64_t saltCounter_ = 0;
  uint64_t writeCount_ = 0;
  bool dirty_ = false;
  int batchDepth_ = 0;
};

}  // namespace engine
