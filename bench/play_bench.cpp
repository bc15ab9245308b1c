// play_bench: plays every built-in level headless at the fixed frame step with a fixed seed.
// The player makes the move the hint would show (the move search and the hint's priority) as
// soon as the board takes input again, until the level is won or lost. Prints one line per
// level (result, moves used, score, frames) and a total: moves per second of wall time and a
// signature over every result, so a change of game behaviour shows as a changed signature.
//
//   play_bench [--seed N] [--level GID] [--repeat R]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "board/board_manager.h"
#include "board/chip.h"
#include "board/control_assistant.h"
#include "board/slot.h"
#include "data/level_file.h"
#include "data/map_data.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/level_scene.h"

namespace {

// The headless audio back end with its clip lookups remembered: the stock one looks for the
// file of a missing clip again on every play, which is file-system work the game's frame
// should not pay for in a measurement of the game.
class RememberingAudioBackend : public engine::AudioBackend {
 public:
  RememberingAudioBackend() : inner_(engine::SoundManager::SoundsDir()) {}
  const char* name() const override { return "recording (remembered lookups)"; }
  bool HasClip(const std::string& clip) override {
    auto it = known_.find(clip);
    if (it != known_.end()) return it->second;
    return known_[clip] = inner_.HasClip(clip);
  }
  int StartVoice(const std::string& clip, bool loop, float volume) override {
    return HasClip(clip) ? inner_.StartVoice(clip, loop, volume) : -1;
  }
  void StopVoice(int voice) override { inner_.StopVoice(voice); }
  bool IsVoicePlaying(int voice) override { return inner_.IsVoicePlaying(voice); }
  void SetVoiceVolume(int voice, float volume) override { inner_.SetVoiceVolume(voice, volume); }
  bool PlayMusic(const std::string& clip, bool loop, float volume) override {
    return HasClip(clip) && inner_.PlayMusic(clip, loop, volume);
  }
  void StopMusic() override { inner_.StopMusic(); }
  bool IsMusicPlaying() override { return inner_.IsMusicPlaying(); }
  void SetMusicVolume(float volume) override { inner_.SetMusicVolume(volume); }
  void Update(double unscaledDt) override { inner_.Update(unscaledDt); }

 private:
  engine::RecordingAudioBackend inner_;
  std::unordered_map<std::string, bool> known_;
};

struct Result {
  int gid = 0;
  const char* outcome = "hang";
  int movesUsed = 0;
  int movesAllowed = 0;
  int score = 0;
  long frames = 0;
  int shuffles = 0;
  int goalsLeft = 0;
  std::string left;  // what was still to collect, by goal
};

// Ten minutes of game time: a level that is still undecided by then hangs.
constexpr long kFrameCap = 60L * 60 * 10;

// The swap the player would make now: the hint's choice among the moves the search finds.
bool PlayBestMove(oak::GameMain& gm) {
  oak::BoardManager* bm = oak::BoardManager::main.Get();
  if (!bm) return false;
  std::vector<oak::GameMain::Move> moves;
  gm.FindMoves(false, moves);
  if (moves.empty()) return false;
  gm.SetBestMovesNull();
  gm.SelectBestMove(moves);
  if (!gm.bestMove) return false;
  const oak::GameMain::Move m = *gm.bestMove;
  oak::Slot* from = bm->GetSlot(m.fromX, m.fromY);
  oak::Chip* piece = from ? from->GetChip() : nullptr;
  if (!piece) return false;
  piece->Swap(m.toX > m.fromX ? oak::Side::Right : oak::Side::Top);
  return true;
}

// Plays one level in a fresh level scene, as the game loads one for every level it starts; the
// managers that outlive scenes (player data, game tables, sound) stay.
Result PlayLevel(engine::Engine& eng, const oak::LevelFile& file, uint64_t seed) {
  Result r;
  r.gid = file.level.gid;
  engine::Random::Global().Seed(seed + static_cast<uint64_t>(r.gid));
  oak::MapData::main = std::make_shared<oak::MapData>(file.ToMapData());
  r.movesAllowed = oak::MapData::main->moveCount;
  eng.scenes().LoadSceneAsync(oak::LevelScene::kSceneName);
  eng.Step(engine::Engine::kFixedStep);  // the scene is built in this frame

  int lastEvent = -1;
  for (; r.frames < kFrameCap; ++r.frames) {
    eng.Step(engine::Engine::kFixedStep);
    oak::GameMain* gm = oak::GameMain::main.Get();
    if (!gm) break;
    if (gm->isGameResult) {
      r.outcome = oak::GameMain::lastGamePlayStatus == oak::LastGamePlayStatus::Cleared ? "won" : "lost";
      break;
    }
    // One request per board state: a refused swap is not asked again until something happens.
    if (oak::ControlAssistant::IsInputOpen() && gm->eventCount != lastEvent) {
      lastEvent = gm->eventCount;
      PlayBestMove(*gm);
    }
  }
  if (oak::GameMain* gm = oak::GameMain::main.Get()) {
    r.movesUsed = gm->usedMoveCount;
    r.score = gm->score;
    r.shuffles = gm->shuffleOccurredCount;
    for (int i = 0; i < oak::kCollectBlockTypeCount; ++i) {
      const int c = gm->countOfEachTargetCount[i];
      if (gm->countOfEachTargetOriginCount[i] <= 0) continue;
      r.goalsLeft += c > 0 ? c : 0;
      if (!r.left.empty()) r.left += ' ';
      r.left += std::string(oak::CPanelGameUI::GoalName(static_cast<oak::CollectBlockType>(i))) + ":" +
                std::to_string(std::max(0, c)) + "/" + std::to_string(gm->countOfEachTargetOriginCount[i]);
    }
  }
  // The moves the level started with (the start may balance them).
  if (oak::MapData::main) r.movesAllowed = oak::MapData::main->moveCount;
  oak::MapData::main.reset();
  return r;
}

uint64_t Mix(uint64_t h, uint64_t v) {
  // FNV-1a over the value's bytes.
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xff;
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 20240611;
  int only = 0, repeat = 1;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
      seed = std::strtoull(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--level") && i + 1 < argc)
      only = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
      repeat = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: play_bench [--seed N] [--level GID] [--repeat R]\n");
      return 2;
    }
  }
  engine::Log::SetEchoLevel(engine::LogType::Error);
  engine::SoundManager::SetBackendFactory([] { return std::make_unique<RememberingAudioBackend>(); });
  std::vector<oak::LevelFile> levels = oak::LoadAllBuiltInLevels();
  if (levels.empty()) {
    std::fprintf(stderr, "play_bench: no built-in levels\n");
    return 1;
  }

  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  std::printf("%5s  %-5s  %11s  %7s  %7s  %8s  %s\n", "level", "result", "moves", "score", "frames", "shuffles",
              "goals left");
  uint64_t signature = 1469598103934665603ull;
  long totalMoves = 0, totalFrames = 0;
  int won = 0, played = 0, hung = 0;
  const auto start = std::chrono::steady_clock::now();
  engine::Prefs::OpenInMemory();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  engine::Engine eng;
  oak::LevelScene::Register();
  for (int pass = 0; pass < repeat; ++pass) {
    for (const oak::LevelFile& file : levels) {
      if (only && file.level.gid != only) continue;
      const Result r = PlayLevel(eng, file, seed);
      if (pass == 0) {
        std::printf("%5d  %-5s  %5d / %3d  %7d  %7ld  %8d  %s\n", r.gid, r.outcome, r.movesUsed, r.movesAllowed,
                    r.score, r.frames, r.shuffles, r.left.c_str());
        std::fflush(stdout);
        ++played;
        won += std::strcmp(r.outcome, "won") == 0 ? 1 : 0;
        hung += std::strcmp(r.outcome, "hang") == 0 ? 1 : 0;
        signature = Mix(signature, static_cast<uint64_t>(r.gid));
        signature = Mix(signature, static_cast<uint64_t>(r.outcome[0]));
        signature = Mix(signature, static_cast<uint64_t>(r.movesUsed));
        signature = Mix(signature, static_cast<uint64_t>(r.score));
        signature = Mix(signature, static_cast<uint64_t>(r.frames));
      }
      totalMoves += r.movesUsed;
      totalFrames += r.frames;
    }
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "total: %d levels, %d won, %d lost, %d hung; %ld moves, %ld frames in %.3f s wall: %.0f moves/s, "
      "%.0f frames/s; signature %016llx\n",
      played, won, played - won - hung, hung, totalMoves, totalFrames, wall, totalMoves / wall, totalFrames / wall,
      static_cast<unsigned long long>(signature));
  return hung > 0 ? 1 : 0;
}
