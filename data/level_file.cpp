/*
 * Moves levels between JSON text, LevelFile records and the caches of MapData. Loading one level
 * goes from its id to a path, through ReadLevelPath for the size check and reading, and on to
 * ReadLevelFile for parsing. Loading all levels walks the folder through the same two steps and
 * sorts the result by id. Failures are logged where they are found and come back as an empty
 * optional, so a bulk load carries on past a bad file.
 */
#include "data/level_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "data/map_data.h"
#include "engine/core/log.h"
#include "engine/platform/files.h"

#ifndef OAK_ASSETS_DIR
#define OAK_ASSETS_DIR "assets"
#endif

namespace oak {
namespace {

// A level file is a few kilobytes; anything much larger is not one.
constexpr std::uintmax_t kMaxLevelFileBytes = 4u << 20;

// Makes a std::string of the view so that the log messages can be joined with operator+.
std::string Origin(std::string_view origin) { return std::string(origin); }

}  // namespace

MapData LevelFile::ToMapData() const { return MapData::FromRecords(level, boards); }

LevelFile LevelFile::FromMapData(const MapData& m) { return LevelFile{PacketGameLevelData(m), m.MakeBoardRecords()}; }

std::optional<LevelFile> ReadLevelFile(std::string_view text, std::string_view origin) {
  // The last argument turns exceptions off, so malformed text comes back as a discarded value that
  // has to be tested before any other use.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded()) {
    engine::Log::Error("[Level] " + Origin(origin) + " is not JSON");
    return std::nullopt;
  }
  if (!j.is_object()) {
    engine::Log::Error("[Level] " + Origin(origin) + " is not a JSON object");
    return std::nullopt;
  }
  auto game = j.find("game");
  // The empty test also guards the front() call below.
  if (game == j.end() || !game->is_array() || game->empty()) {
    engine::Log::Error("[Level] " + Origin(origin) + " has no \"game\" record");
    return std::nullopt;
  }
  LevelFile file;
  if (!FromJson(game->front(), file.level)) {
    engine::Log::Error("[Level] " + Origin(origin) + ": the \"game\" record is not an object");
    return std::nullopt;
  }
  if (game->size() > 1) {
    engine::Log::Warning("[Level] " + Origin(origin) + " holds more than one level record; only the first is read");
  }
  // Boards are optional, unlike the level record: without a "game_map" array the file still loads,
  // with an empty board list. Entries that are not objects drop out and the others keep their
  // order.
  auto maps = j.find("game_map");
  if (maps != j.end() && maps->is_array()) {
    for (const auto& m : *maps) {
      PacketGameMapData board;
      if (!FromJson(m, board)) {
        engine::Log::Warning("[Level] " + Origin(origin) + ": a \"game_map\" entry is not an object, skipped");
        continue;
      }
      file.boards.push_back(std::move(board));
    }
  } else {
    engine::Log::Warning("[Level] " + Origin(origin) + " has no \"game_map\" records");
  }
  return file;
}

std::string WriteLevelFile(const LevelFile& file) {
  nlohmann::json j = nlohmann::json::object();
  j["game"] = nlohmann::json::array({ToJson(file.level)});
  j["game_map"] = nlohmann::json::array();
  for (const auto& b : file.boards) j["game_map"].push_back(ToJson(b));
  // Indents by two spaces and leaves non-ASCII text unescaped. The replace handler puts a
  // substitute character in place of invalid UTF-8, where the default handler would throw.
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::filesystem::path AssetsDir() {
  if (const char* env = std::getenv("OAK_ASSETS_DIR"); env && *env) return std::filesystem::path(env);
  return std::filesystem::path(OAK_ASSETS_DIR);
}

std::filesystem::path BuiltInLevelDir() { return AssetsDir() / "levels"; }

std::filesystem::path BuiltInLevelPath(int gid) {
  char name[32];
  // Four digits is a minimum width: 7 gives level_0007.json and 12345 gives level_12345.json. The
  // longest int still fits the buffer.
  std::snprintf(name, sizeof name, "level_%04d.json", gid);
  return BuiltInLevelDir() / name;
}

namespace {

// Checks the size before reading, so an oversized file is refused without loading its text. The
// limit is 4 << 20, or 4194304 bytes, and a file of exactly that size passes.
std::optional<LevelFile> ReadLevelPath(const std::filesystem::path& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    engine::Log::Error("[Level] cannot read " + path.string() + ": " + ec.message());
    return std::nullopt;
  }
  if (size > kMaxLevelFileBytes) {
    engine::Log::Error("[Level] " + path.string() + " is too large for a level file");
    return std::nullopt;
  }
  // Files reads only regular files and never blocks (a FIFO in the folder).
  auto text = engine::Files::ReadText(path.string());
  if (!text) {
    engine::Log::Error("[Level] cannot open " + path.string());
    return std::nullopt;
  }
  return ReadLevelFile(*text, path.string());
}

}  // namespace

std::optional<LevelFile> LoadBuiltInLevel(int gid) {
  auto path = BuiltInLevelPath(gid);
  auto file = ReadLevelPath(path);
  // The id inside the record must agree with the one in the file name, otherwise a misnamed file
  // would be served as another level. LoadAllBuiltInLevels makes no such comparison and goes by
  // the record's id alone.
  if (file && file->level.gid != gid) {
    engine::Log::Error("[Level] " + path.string() + " holds level " + std::to_string(file->level.gid) + " instead of " +
                       std::to_string(gid));
    return std::nullopt;
  }
  return file;
}

std::vector<LevelFile> LoadAllBuiltInLevels() {
  std::vector<LevelFile> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(BuiltInLevelDir(), ec);
  if (ec) {
    engine::Log::Error("[Level] no built-in level folder " + BuiltInLevelDir().string() + ": " + ec.message());
    return out;
  }
  // Only the error_code calls: a link loop or a vanished entry is logged and skipped, never thrown.
  for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& path = it->path();
    if (path.extension() != ".json") continue;
    // A separate error code for the entry keeps one unreadable file from ending the walk, since
    // the loop condition tests ec.
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) {
      engine::Log::Warning("[Level] " + path.string() + " is not a readable file" +
                           (fileEc ? ": " + fileEc.message() : std::string()) + "; skipped");
      continue;
    }
    if (auto file = ReadLevelPath(path)) out.push_back(std::move(*file));
  }
  // ec is set here only when stepping to the next entry failed. Levels read before that point are
  // still sorted and returned.
  if (ec) engine::Log::Error("[Level] listing " + BuiltInLevelDir().string() + " stopped: " + ec.message());
  // Directory order is unspecified, so sorting makes the result independent of the file system.
  // Files that share an id all stay, in no fixed order among themselves.
  std::sort(out.begin(), out.end(), [](const LevelFile& a, const LevelFile& b) { return a.level.gid < b.level.gid; });
  return out;
}

// Flattens the files into one level list and one board list, since MapData takes the two kinds
// separately. With no readable files both lists are passed on empty and the result is 0.
int LoadBuiltInLevelsIntoCaches() {
  std::vector<LevelFile> files = LoadAllBuiltInLevels();
  std::vector<PacketGameLevelData> levels;
  std::vector<PacketGameMapData> boards;
  for (const auto& f : files) {
    levels.push_back(f.level);
    boards.insert(boards.end(), f.boards.begin(), f.boards.end());
  }
  MapData::ReceiveServerGameData(levels);
  MapData::ReceiveServerMapData(boards);
  return static_cast<int>(files.size());
}

}  // namespace oak
