// play_bench: plays every built-in level headless at the fixed frame step with a fixed seed,
// through the game's own flow: the boot and the title, the lobby's level start popup, the level
// (the board's random source seeded as the level scene comes up), the end of the level with its
// popups and back to the lobby. The player makes the move the hint would show (the move search
// and the hint's priority) as soon as the board takes input again, until the level is won or
// lost; the popups are answered as a player who never pays would: a short tutorial or a story
// dialog is closed, a clear popup leads on with its next button when the next level is the next
// one to play (else it is closed), a game-over popup and its offers are closed, and the start
// popup of a level lost is closed. Prints one line per level (result, moves used, score, frames
// from the level scene's start to the result) and a total: moves per second of wall time (the
// whole flow included), a signature over every result, so a change of game behaviour shows
// as a changed signature, and last the moves per second of the level play alone (the level
// scene's frames from its start to the result, with the player's move choices).
//
// This player takes no boosters: a pre-game booster the start popup chose (one free on the level)
// is put back before play, and a booster armed at the start (one free on the level) is disarmed.
// With --boosters the player is one past every booster's unlock level, keeps three of each
// in-game booster of the bar and uses one every third move (rotating hammer, horizontal and
// vertical line bomb, shuffle; the hammer and the bombs aimed at a block when there is one, else
// at the board's middle); the table then shows how often each was used.
//
//   play_bench [--seed N] [--level GID] [--repeat R] [--boosters]
#include <algorithm>
#include <array>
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
#include "data/player_data_manager.h"
#include "engine/audio/recording_audio_backend.h"
#include "engine/audio/sound_manager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/prefs.h"
#include "engine/platform/reachability.h"
#include "engine/ui/event_system.h"
#include "level/c_panel_game_ui.h"
#include "level/game_main.h"
#include "level/in_game_booster_button.h"
#include "level/in_game_ui_orientation_variable.h"
#include "level/level_scene.h"
#include "level/popup_game_clear.h"
#include "level/popup_game_start.h"
#include "pieces/block_interface.h"
#include "pieces/booster.h"
#include "pieces/booster_magic_hammer.h"
#include "shell/popup_manager.h"
#include "shell/scene_control_manager.h"
#include "shell/scene_first_load.h"
#include "shell/scene_lobby.h"
#include "shell/scene_title.h"
#include "shell/ui_manager.h"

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
  std::string left;                                                     // what was still to collect, by goal
  std::array<int, static_cast<int>(oak::BoosterType::Max)> boosters{};  // uses by type
};

// The --boosters player.
bool gUseBoosters = false;
constexpr int kBoosterPlayerLevel = 30;
constexpr oak::BoosterType kBarOrder[] = {oak::BoosterType::Hammer, oak::BoosterType::HBomb, oak::BoosterType::VBomb,
                                          oak::BoosterType::Shuffle};

void TopUpBoosters() {
  oak::PlayerDataManager* p = oak::PlayerDataManager::Instance();
  if (!p) return;
  p->CurrentLevelNo = std::max(p->CurrentLevelNo, kBoosterPlayerLevel);
  for (oak::BoosterType t : kBarOrder) {
    if (p->BoosterStock(t) < 3) p->UpdateBoosterData(t, 3);
  }
}

// Where the player aims a booster: a cell with a block the hammer may smash, else the middle.
std::pair<int, int> BoosterTarget() {
  oak::BoardManager* bm = oak::BoardManager::main.Get();
  if (!bm) return {4, 4};
  for (int y = 0; y < oak::kMaxHeight; ++y) {
    for (int x = 0; x < oak::kMaxWidth; ++x) {
      oak::Slot* s = bm->GetSlot(x, y);
      if (s && s->GetBlock() && oak::BoosterMagicHammer::Accepts(*s)) return {x, y};
    }
  }
  int best = -1;
  std::pair<int, int> at{4, 4};
  for (int y = 0; y < oak::kMaxHeight; ++y) {
    for (int x = 0; x < oak::kMaxWidth; ++x) {
      oak::Slot* s = bm->GetSlot(x, y);
      if (!s || !s->GetChip() || s->GetChip()->chipType != oak::ChipType::SimpleChip) continue;
      const int d = -(std::abs(x - 4) + std::abs(y - 4));
      if (best == -1 || d > best) {
        best = d;
        at = {x, y};
      }
    }
  }
  return at;
}

// Presses the button of the next booster in the rotation that can be used now and aims it.
// True when a booster was armed (its use then runs on its own).
bool UseABooster(int& rotation) {
  oak::CPanelGameUI* hud = oak::CPanelGameUI::Instance();
  oak::InGameUIOrientationPortrait* layout = hud ? hud->varPortrait.Get() : nullptr;
  if (!layout || hud->isPlayingBoosterItem) return false;
  for (int k = 0; k < 4; ++k) {
    const oak::BoosterType t = kBarOrder[(rotation + k) % 4];
    oak::InGameBoosterButton* b = layout->BoosterButton(t);
    oak::PlayerDataManager* p = oak::PlayerDataManager::Existing();
    if (!b || !p || oak::Booster::IsLocked(t) || (p->BoosterStock(t) <= 0 && !oak::Booster::IsInfinite(t))) continue;
    b->OnPress();
    oak::Booster* behaviour = b->Behaviour();
    if (!behaviour || !hud->isPlayingBoosterItem) continue;
    const auto [x, y] = BoosterTarget();
    behaviour->SelectCell(x, y);
    rotation = (rotation + k + 1) % 4;
    return true;
  }
  return false;
}

// Ten minutes of game time: a level that is still undecided by then hangs.
constexpr long kFrameCap = 60L * 60 * 10;
// A whole run (every level and the flow between them) is cut after two hours of game time.
constexpr long kRunFrameCap = 60L * 60 * 120;

// The swap the player would make now: the hint's choice among the moves the search finds.
bool PlayBestMove(oak::GameMain& gm) {
  oak::BoardManager* bm = oak::BoardManager::main.Get();
  if (!bm) return false;
  std::vector<oak::GameMain::Move> moves;
  gm.FindMoves(false, moves);
  if (moves.empty()) return false;
  gm.SetBestMovesNull();
  gm.SelectBestMove(moves);
  if (!gm.turn.bestMove) return false;
  const oak::GameMain::Move m = *gm.turn.bestMove;
  oak::Slot* from = bm->GetSlot(m.fromX, m.fromY);
  oak::Chip* piece = from ? from->GetChip() : nullptr;
  if (!piece) return false;
  const int dx = m.toX - m.fromX, dy = m.toY - m.fromY;
  piece->Swap(dx > 0 ? oak::Side::Right : dx < 0 ? oak::Side::Left : dy > 0 ? oak::Side::Top : oak::Side::Bottom);
  return true;
}

// The flow of one run, stepped frame by frame.
struct Flow {
  engine::Engine& eng;
  long frames = 0;  // every frame of the run
  bool Step() {
    eng.Step(engine::Engine::kFixedStep);
    ++frames;
    return frames < kRunFrameCap;
  }
  static oak::SceneControlManager* Scenes() { return oak::SceneControlManager::Existing(); }
  static bool InScene(oak::SceneType t) {
    oak::SceneControlManager* m = Scenes();
    return m && m->CurrentSceneType == t && !m->IsLoadingScene;
  }
  static oak::Popup* Top(oak::PopupType* type = nullptr) {
    oak::PopupManager* pm = oak::PopupManager::Existing();
    oak::Popup* p = pm ? pm->CurrentPopup.Get() : nullptr;
    if (type) *type = p ? pm->CurrentPopupType : oak::PopupType::PopupNone;
    return p && !p->IsPendingDestroy() && !p->ActionPending() ? p : nullptr;
  }
  // Steps until pred holds; false when the run's frame cap came first.
  template <class Pred>
  bool Until(Pred pred, long maxFrames) {
    for (long i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      if (!Step()) return false;
    }
    return pred();
  }
};

// Boots to the lobby as the app does: the boot scene, the title and its start button.
bool BootToLobby(Flow& flow) {
  flow.eng.scenes().LoadSceneAsync(oak::SceneFirstLoad::kSceneName);
  if (!flow.Until([] { return Flow::InScene(oak::SceneType::Title); }, 60 * 30)) return false;
  if (oak::SceneTitle* title = engine::GameObject::FindFirstActive<oak::SceneTitle>()) title->OnPressGameStart();
  return flow.Until([] { return Flow::InScene(oak::SceneType::Lobby); }, 60 * 30);
}

// The level start popup of `gid` is on top: its play button, then into the level scene. The
// board's random source is seeded when the level's controller comes up, before its board is made.
bool EnterLevel(Flow& flow, int gid, uint64_t seed) {
  oak::PopupType type;
  if (!flow.Until([&] { return Flow::Top(&type) && type == oak::PopupType::PopupGameStart; }, 60 * 10)) return false;
  auto* start = dynamic_cast<oak::PopupGameStart*>(Flow::Top());
  if (!start || start->nStartLevel != gid) return false;
  // The player is never out of hearts.
  if (oak::PlayerDataManager* p = oak::PlayerDataManager::Instance(); p && p->HeartCount() <= 0)
    p->IncreaseHeart(oak::PlayerDataManager::MaxHeartCount, oak::ItemEarnedBy::Other_Reward, "bench", "bench", false);
  // This player takes no pre-game booster (a free one is chosen by the popup itself).
  if (oak::PlayerDataManager* p = oak::PlayerDataManager::Instance(); p && !gUseBoosters)
    p->runPreBooster.assign(p->runPreBooster.size(), false);
  // From the clear popup the level scene is reloaded: the new controller comes after the old one.
  engine::Ref<oak::GameMain> old = oak::GameMain::main;
  start->OnEventButtonGamePlay(false);
  if (!flow.Until([&] { return !old && oak::GameMain::main.Get() != nullptr; }, 60 * 30)) return false;
  engine::Random::Global().Seed(seed + static_cast<uint64_t>(gid));
  return true;
}

// Wall time of the level play alone: the level's frames and the player's move choices.
double gLevelPlaySeconds = 0;

// Plays the level in the level scene to its result.
[[gnu::noinline]] Result PlayLevel(Flow& flow, int gid) {  // kept whole for profiles of the level play
  Result r;
  r.gid = gid;
  int lastEvent = -1;
  int rotation = 0, lastBoosterMove = -1;
  const auto usedBefore = oak::Booster::usedCount;
  if (gUseBoosters) TopUpBoosters();
  const auto playStart = std::chrono::steady_clock::now();
  struct Clock {
    std::chrono::steady_clock::time_point start;
    ~Clock() { gLevelPlaySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  } clock{playStart};
  for (; r.frames < kFrameCap; ++r.frames) {
    if (!flow.Step()) break;
    oak::GameMain* gm = oak::GameMain::main.Get();
    if (!gm) break;
    if (oak::MapData::main) r.movesAllowed = oak::MapData::main->moveCount;
    oak::PopupType type;
    if (oak::Popup* p = Flow::Top(&type); p && type == oak::PopupType::PopupLiteTutorial) p->OnEventClose();
    if (gm->life.isGameResult) {
      r.outcome = oak::GameMain::lastGamePlayStatus == oak::LastGamePlayStatus::Cleared ? "won" : "lost";
      break;
    }
    oak::CPanelGameUI* hud = oak::CPanelGameUI::Instance();
    if (!gUseBoosters && hud && hud->isPlayingBoosterItem) {
      if (oak::UIManager* ui = oak::UIManager::Existing()) ui->CancelBooster();
    }
    // One request per board state: a refused swap is not asked again until something happens.
    if (oak::ControlAssistant::IsInputOpen() && gm->turn.eventCount != lastEvent) {
      lastEvent = gm->turn.eventCount;
      const int used = gm->tally.usedMoveCount;
      if (gUseBoosters && used % 3 == 2 && used != lastBoosterMove && !(hud && hud->isPlayingBoosterItem)) {
        lastBoosterMove = used;
        // Asked again next frame: a booster that disarms itself leaves the board as it was.
        if (UseABooster(rotation)) {
          lastEvent = -1;
          continue;
        }
      }
      // A booster still armed (its cell not taken yet, or armed by the level as free) is aimed.
      if (hud && hud->isPlayingBoosterItem) {
        lastEvent = -1;
        if (oak::InGameUIOrientationPortrait* layout = hud->varPortrait.Get()) {
          for (auto& ref : layout->boosterUI) {
            oak::Booster* b = ref ? ref->Behaviour() : nullptr;
            if (b && b->onSelect) {
              const auto [x, y] = BoosterTarget();
              b->SelectCell(x, y);
            }
          }
        }
        continue;
      }
      PlayBestMove(*gm);
    }
  }
  for (size_t i = 0; i < r.boosters.size(); ++i) r.boosters[i] = oak::Booster::usedCount[i] - usedBefore[i];
  if (oak::GameMain* gm = oak::GameMain::main.Get()) {
    r.movesUsed = gm->tally.usedMoveCount;
    r.score = gm->tally.score;
    r.shuffles = gm->turn.shuffleOccurredCount;
    for (int i = 0; i < oak::kCollectBlockTypeCount; ++i) {
      const int c = gm->goals.countOfEachTargetCount[i];
      if (gm->goals.countOfEachTargetOriginCount[i] <= 0) continue;
      r.goalsLeft += c > 0 ? c : 0;
      if (!r.left.empty()) r.left += ' ';
      r.left += std::string(oak::CPanelGameUI::GoalName(static_cast<oak::CollectBlockType>(i))) + ":" +
                std::to_string(std::max(0, c)) + "/" + std::to_string(gm->goals.countOfEachTargetOriginCount[i]);
    }
  }
  return r;
}

// After the result: the popups answered until the next level's start popup is on top (through
// the clear popup's next button, or from the lobby). False when the flow got stuck.
bool FinishLevel(Flow& flow, int nextGid) {
  for (long i = 0; i < 60L * 120; ++i) {
    oak::PopupType type;
    oak::Popup* top = Flow::Top(&type);
    if (type == oak::PopupType::PopupGameStart && top) {
      auto* start = dynamic_cast<oak::PopupGameStart*>(top);
      if (start && start->nStartLevel == nextGid) return true;
      top->OnEventClose();  // the lost level's start popup again: not now
    } else if (type == oak::PopupType::PopupGameClear && top) {
      auto* clear = dynamic_cast<oak::PopupGameClear*>(top);
      oak::PlayerDataManager* p = oak::PlayerDataManager::Existing();
      if (clear && clear->timeSkip) {
        if (p && p->CurrentLevelNo == nextGid)
          clear->OnPressNextLevel();
        else
          clear->OnEventClose();
      }
    } else if (top &&
               (type == oak::PopupType::PopupGameOver || type == oak::PopupType::PopupGameOverAdView ||
                type == oak::PopupType::PopupWinningStreakGameOver || type == oak::PopupType::PopupLiteTutorial ||
                type == oak::PopupType::PopupDontGiveUp || type == oak::PopupType::PopupEpisodeDialog)) {
      top->OnEventClose();
    } else if (!top && Flow::InScene(oak::SceneType::Lobby)) {
      oak::PopupManager* pm = oak::PopupManager::Existing();
      if (nextGid == 0) return true;
      if (!pm || pm->listOpenedPopupObject.empty()) oak::SceneLobby::OpenStartPopup(nextGid);
    }
    if (!flow.Step()) return false;
  }
  return false;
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
    else if (!std::strcmp(argv[i], "--boosters"))
      gUseBoosters = true;
    else {
      std::fprintf(stderr, "usage: play_bench [--seed N] [--level GID] [--repeat R] [--boosters]\n");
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
  std::printf("%5s  %-5s  %11s  %7s  %7s  %8s  %s%s\n", "level", "result", "moves", "score", "frames", "shuffles",
              gUseBoosters ? "hammer hbomb vbomb shuffle  " : "", "goals left");
  std::array<long, static_cast<int>(oak::BoosterType::Max)> boosterTotals{};
  uint64_t signature = 1469598103934665603ull;
  long totalMoves = 0, totalFrames = 0, allFrames = 0;
  int won = 0, played = 0, hung = 0;
  const auto start = std::chrono::steady_clock::now();
  engine::Prefs::OpenInMemory();
  engine::Reachability::SetStatus(engine::ReachabilityStatus::Offline);
  for (int pass = 0; pass < repeat; ++pass) {
    // Every pass is a new install: the same records, the same flow.
    engine::Prefs::Reset();
    engine::Prefs::OpenInMemory();
    engine::Engine eng;
    engine::EventSystem::EnsureExists();
    oak::SceneFirstLoad::RegisterScenes();
    Flow flow{eng};
    if (!BootToLobby(flow)) {
      std::fprintf(stderr, "play_bench: the lobby never showed\n");
      return 1;
    }
    std::vector<int> gids;
    for (const oak::LevelFile& file : levels) {
      if (!only || file.level.gid == only) gids.push_back(file.level.gid);
    }
    if (!gids.empty()) oak::SceneLobby::OpenStartPopup(gids[0]);
    for (size_t k = 0; k < gids.size(); ++k) {
      Result r;
      r.gid = gids[k];
      const bool entered = EnterLevel(flow, gids[k], seed);
      if (entered) r = PlayLevel(flow, gids[k]);
      const int next = k + 1 < gids.size() ? gids[k + 1] : 0;
      const bool finished = entered && std::strcmp(r.outcome, "hang") != 0 && FinishLevel(flow, next);
      if (!finished) r.outcome = "hang";
      if (pass == 0) {
        std::string used;
        if (gUseBoosters) {
          char cols[64];
          std::snprintf(cols, sizeof cols, "%6d %5d %5d %7d  ", r.boosters[0], r.boosters[3], r.boosters[4],
                        r.boosters[2]);
          used = cols;
          for (size_t i = 0; i < r.boosters.size(); ++i) boosterTotals[i] += r.boosters[i];
        }
        std::printf("%5d  %-5s  %5d / %3d  %7d  %7ld  %8d  %s%s\n", r.gid, r.outcome, r.movesUsed, r.movesAllowed,
                    r.score, r.frames, r.shuffles, used.c_str(), r.left.c_str());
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
      if (!finished) break;
    }
    allFrames += flow.frames;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (gUseBoosters)
    std::printf("boosters used: hammer %ld, hbomb %ld, vbomb %ld, shuffle %ld, candy pack %ld\n", boosterTotals[0],
                boosterTotals[3], boosterTotals[4], boosterTotals[2], boosterTotals[1]);
  std::printf(
      "total: %d levels, %d won, %d lost, %d hung; %ld moves, %ld frames in levels, %ld frames in all in %.3f s "
      "wall: %.0f moves/s, %.0f frames/s; signature %016llx; level play: %.0f moves/s\n",
      played, won, played - won - hung, hung, totalMoves, totalFrames, allFrames, wall, totalMoves / wall,
      allFrames / wall, static_cast<unsigned long long>(signature),
      gLevelPlaySeconds > 0 ? totalMoves / gLevelPlaySeconds : 0.0);
  return hung > 0 ? 1 : 0;
}
