// Episode bundles from the bundle manager's stores, the episode pictures, and the blurred city picture
// the next level shows as its background.
#include <SDL.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <span>

#include "buildup/build_up_manager.h"
#include "buildup/city_art.h"
#include "data/server_data_table.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"
#include "engine/render/blur.h"
#include "engine/render/render_frame.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_store.h"
#include "engine/ui/canvas.h"
#include "shell/popup_manager.h"
#include "shell/popup_templates.h"
#include "shell/scene_control_manager.h"
#include "shell/ui_manager.h"
#include "shell/utils.h"

namespace oak {

// The table row may point an episode at another episode's bundle through episode_bundle_id, so two
// episodes can share one city. Without a table or a row the episode's own number is used. The
// result names the city's bundle; pictures are looked up by the episode's own number in
// LoadEpisodeImage.
std::string BuildUpManager::GetEpisodeBundleName(int episode) {
  ServerDataTable* t = ServerDataTable::Existing();
  const PacketDataSpecEpisode* row = t ? t->GetEpisode(episode) : nullptr;
  return "ep-" + GetEpisodeFormatStringName(row ? row->episode_bundle_id : episode);
}

std::string BuildUpManager::GetTitleImageFileName(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_title.png";
}
std::string BuildUpManager::GetClientImageFileName(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_client.png";
}
std::string BuildUpManager::GetClientImageFileName1(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_client_1.png";
}
std::string BuildUpManager::GetClientImageFileName2(int episode) {
  return "ep_" + GetEpisodeFormatStringName(episode) + "_client_2.png";
}

// Ask for the manager again after a frame wait instead of keeping the reference: it lives only as
// long as Abm holds it, and an engine reset clears Abm.
EpisodeBundleManager& BuildUpManager::BundleManager() {
  if (!Abm) Abm = std::make_shared<EpisodeBundleManager>();
  return *Abm;
}

void BuildUpManager::InitBundleManager() {
  EpisodeBundleManager& abm = BundleManager();
  if (abm.Initialized()) return;
  ServerDataTable* t = ServerDataTable::Existing();
  // The address is handed over before Initialize, and again on each call made before the manager
  // has come up.
  abm.SetBaseAddress(t ? t->EpisodeBundleFilePath : std::string());
  abm.Initialize();
}

// Returns false alike for a failed initialisation, a wait that ran out and a manager that was
// reset meanwhile. A manager that is already up is reported without waiting a frame.
engine::Task<bool> BuildUpManager::WaitForBundleManager(double limitSeconds) {
  InitBundleManager();
  double waited = 0;
  // Abm is tested again on each round because it is static and may be cleared while the task is
  // suspended.
  while (Abm && !Abm->Initialized() && !Abm->InitFailed() && waited < limitSeconds) {
    co_await engine::NextFrame();
    // The unscaled frame time keeps the limit in real time even when the game's time scale is
    // changed. At 0.05 s a frame, the limit of 20 is reached after about 400 rounds.
    waited += engine::Time::unscaledDeltaTime();
  }
  co_return Abm && Abm->Initialized();
}

// The unload goes by name, so it has to come before the pointer that holds the name is dropped.
// Without a manager only this reference is released.
void BuildUpManager::UnloadCachedBundle() {
  if (cachedAssetbundle && Abm) Abm->Unload(cachedAssetbundle->name);
  cachedAssetbundle.reset();
}

// Built-in episodes are loaded and shown within this call; later ones go through a task, so their
// city changes some frames after the call returns.
void BuildUpManager::ReloadEpisodeBundle(int episode) {
  Utils::CrashReportLog("ReloadEpisodeBundle : " + std::to_string(episode));
  // Stops a reload still waiting for an earlier episode; otherwise it could finish later and put
  // its city over the one asked for now.
  reloadTask_.Stop();
  if (episode <= ServerDataTable::MAX_LOCAL_EPISODE) {
    std::shared_ptr<EpisodeBundle> bundle = EpisodeBundleStore::LoadBuiltIn(GetEpisodeBundleName(episode));
    if (!bundle) {
      // The city shown so far stays.
      Utils::CrashReportLog("episodeNo (bundle null) = " + std::to_string(episode) + ", Lobby");
      if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
      return;
    }
    // The old bundle goes only once the new one is in hand, which is what lets the failure above
    // keep the city. During the next call cachedAssetbundle is empty, so the new bundle is passed
    // as an argument.
    UnloadCachedBundle();
    LoadEpisodeDataFromAssetBundle(episode, bundle);
    cachedAssetbundle = bundle;
    if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
    return;
  }
  reloadTask_ = StartTask(ReloadEpisodeBundleTask(episode));
}

engine::Task<> BuildUpManager::ReloadEpisodeBundleTask(int episode) {
  engine::Ref<BuildUpManager> self(this);
  const std::string name = GetEpisodeBundleName(episode);
  // The result of the wait is not used: the request is made either way, and success or failure is
  // read from the request itself.
  co_await WaitForBundleManager();
  std::shared_ptr<BundleRequest> req = BundleManager().Request(name);
  while (!req->done) {
    SceneControlManager* scenes = SceneControlManager::Existing();
    // Asked for on every round, so the loading display also appears when a scene load that held it
    // back ends while the bundle is still on its way.
    if (UIManager* ui = UIManager::Existing(); ui && !(scenes && scenes->IsLoadingScene)) ui->ShowLoading();
    co_await engine::NextFrame();
  }
  // The manager may have been destroyed during the waits, so from here on its members are reached
  // only through the pointer read afresh from the reference.
  BuildUpManager* m = self.Get();
  if (!m) co_return;
  if (UIManager* ui = UIManager::Existing()) ui->HideLoading();
  if (req->failed) {
    // The city shown so far stays.
    m->OpenConnectionLost();
    co_return;
  }
  // A request can end without failing and still carry no bundle. That case is only logged, with no
  // popup, and the current city stays.
  if (!req->bundle) {
    Utils::CrashReportLog("loadedBundle.AssetBundle is null");
    co_return;
  }
  UnloadCachedBundle();
  m->LoadEpisodeDataFromAssetBundle(episode, req->bundle);
  cachedAssetbundle = req->bundle;
}

void BuildUpManager::OpenConnectionLost() {
  PopupManager* pm = PopupManager::Instance();
  // The template is checked before the popup is made, because one made from another template would
  // put up its dimmed blocker instead of the message.
  if (!pm || !PopupUses(PopupType::PopupConnectionLost, popup_template::kConnectionLost)) {
    engine::Log::Warning("[BuildUp] no connection-lost popup to show");
    return;
  }
  if (Popup* p = pm->Create(PopupType::PopupConnectionLost).Get()) p->BaseOpen();
}

std::string BuildUpManager::LoadEpisodeImage(int episode, int type) {
  // The extra clients too have their own pictures, so a line of one shows its speaker.
  static constexpr const char* kKeys[] = {"title", "client", "client_1", "client_2"};
  // The pictures travel in the bundle of the episode's own number.
  const std::string bundleName = "ep-" + GetEpisodeFormatStringName(episode);
  // The range test comes first because `type` indexes the four keys below; 4 or -1 would read
  // outside the array.
  if (type < 0 || type > 3 || !HasBuiltInPictures(episode)) return {};
  const char* key = kKeys[type];
  // The loaded city's bundle is reused only when its name matches. If episode 7 borrows the city
  // of bundle 3, the names differ and the pictures are read from episode 7's own built-in bundle.
  std::shared_ptr<EpisodeBundle> bundle = cachedAssetbundle && cachedAssetbundle->name == bundleName
                                              ? cachedAssetbundle
                                              : EpisodeBundleStore::LoadBuiltIn(bundleName);
  if (!bundle) return {};
  auto it = bundle->city.find(key);
  if (it == bundle->city.end() || !it->is_object()) return {};
  const std::string name = GetEpisodeImageFileName(episode, static_cast<DownloadEpisodeImageType>(type));
  // The plain file name serves as the sprite name here. Fetched pictures carry the
  // "episode_image/" prefix, so the two kinds do not replace each other.
  return CityArt::Build(name, *it) ? name : std::string();
}

// For these episodes LoadEpisodeImage starts no download, even when the picture asked for is
// absent from the bundle.
bool BuildUpManager::HasBuiltInPictures(int episode) {
  // The built-in normal episodes, and a shipped event episode, whose pictures travel in its
  // built-in bundle.
  return episode <= ServerDataTable::MAX_LOCAL_EPISODE ||
         (IsEventEpisode(episode) && EpisodeBundleStore::HasBuiltIn("ep-" + GetEpisodeFormatStringName(episode)));
}

std::string BuildUpManager::GetEpisodeImageFileName(int episode, DownloadEpisodeImageType type) {
  switch (type) {
    case DownloadEpisodeImageType::TitleImage: return GetTitleImageFileName(episode);
    case DownloadEpisodeImageType::CharImage: return GetClientImageFileName(episode);
    case DownloadEpisodeImageType::CharImage1: return GetClientImageFileName1(episode);
    case DownloadEpisodeImageType::CharImage2: return GetClientImageFileName2(episode);
  }
  // Reached only by a number cast to the enum from outside its four values. LoadEpisodeImage takes
  // the empty name as nothing to show.
  return {};
}

std::string BuildUpManager::EpisodeImageSpriteName(const std::string& fileName) { return "episode_image/" + fileName; }

std::optional<std::string> BuildUpManager::EpisodeImageCachePath(const std::string& fileName) {
  std::optional<std::string> safe = engine::Files::SafeFileName(fileName);
  if (!safe) return std::nullopt;
  return engine::Files::Join(engine::DataFolder::PathOf("images"), *safe);
}

// The map takes over the texture. Storing the same texture again must not destroy it, hence the
// comparison before the older one is dropped. The sprite covers the whole texture and has its
// pivot in the centre.
std::string BuildUpManager::StoreEpisodeImage(const std::string& fileName, engine::Texture2D texture) {
  texture.SetFilterMode(engine::FilterMode::Point);
  auto it = TexturesLoadedEpisode.find(fileName);
  if (it != TexturesLoadedEpisode.end() && !(it->second == texture)) it->second.Destroy();
  TexturesLoadedEpisode[fileName] = texture;
  std::string sprite = EpisodeImageSpriteName(fileName);
  engine::Sprite::Create(texture, {0, 0, static_cast<float>(texture.width()), static_cast<float>(texture.height())},
                         {0.5f, 0.5f}, 100, sprite);
  return sprite;
}

// Tries the cheapest source first: a picture already in memory, then the built-in bundle, and only
// then a task that reads the disk or the network.
void BuildUpManager::LoadEpisodeImage(engine::Ref<engine::Image> target, int episode, DownloadEpisodeImageType type) {
  const std::string fileName = GetEpisodeImageFileName(episode, type);
  if (fileName.empty()) return;
  if (TexturesLoadedEpisode.count(fileName)) {
    if (engine::Image* img = target.Get()) img->SetSprite(EpisodeImageSpriteName(fileName));
    return;
  }
  if (HasBuiltInPictures(episode)) {
    // A built-in episode without a picture of that kind leaves the target empty.
    if (engine::Image* img = target.Get()) img->SetSprite(LoadEpisodeImage(episode, static_cast<int>(type)));
    return;
  }
  StartTask(LoadEpisodeImageTask(target, fileName));
}

engine::Task<> BuildUpManager::LoadEpisodeImageTask(engine::Ref<engine::Image> target, std::string fileName) {
  engine::Ref<BuildUpManager> self(this);
  // The same picture asked for twice at once is fetched once: the later ask waits for the first.
  while (imagesInFlight_.count(fileName)) {
    co_await engine::NextFrame();
    if (!self.Get()) co_return;
  }
  // The fetch waited for may have put the picture in memory. If it failed, nothing is found here
  // and this task makes an attempt of its own.
  if (TexturesLoadedEpisode.count(fileName)) {
    if (engine::Image* img = target.Get()) img->SetSprite(EpisodeImageSpriteName(fileName));
    co_return;
  }
  std::optional<std::string> path = EpisodeImageCachePath(fileName);
  if (!path) co_return;
  if (engine::Files::IsFile(*path)) {
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadBytes(*path);
    engine::Texture2D texture = bytes ? engine::Texture2D::Decode(*bytes) : engine::Texture2D();
    if (texture) {
      const std::string sprite = StoreEpisodeImage(fileName, texture);
      if (engine::Image* img = target.Get()) img->SetSprite(sprite);
      co_return;
    }
    // A damaged copy would block the download for good: drop it and fetch the picture again.
    engine::Log::Warning("[BuildUp] the kept picture does not read, fetching it again: " + *path);
    engine::Files::Delete(*path);
  }
  // The callback holds only the reference to the target and checks it when called, since the image
  // may be gone before the download ends.
  co_await cachingEpisodeImage(fileName, [target](const std::string& sprite) {
    if (engine::Image* img = target.Get()) img->SetSprite(sprite);
  });
}

// Serves both an image waiting for its picture and a prefetch with nothing to show; for the latter
// `onDone` may be empty, so it is tested before each call.
engine::Task<> BuildUpManager::cachingEpisodeImage(std::string fileName,
                                                   std::function<void(const std::string& sprite)> onDone) {
  engine::Ref<BuildUpManager> self(this);
  if (TexturesLoadedEpisode.count(fileName)) {
    if (onDone) onDone(EpisodeImageSpriteName(fileName));
    co_return;
  }
  std::optional<std::string> path = EpisodeImageCachePath(fileName);
  if (!path) co_return;
  // The folder is made before the request, so a folder that cannot be made costs no download.
  if (!engine::Files::CreateDir(engine::DataFolder::PathOf("images"))) co_return;
  // A file on disk ends the fetch without calling `onDone`. A caller that wants to show the
  // picture must therefore try the file first, as LoadEpisodeImageTask does.
  if (engine::Files::IsFile(*path)) co_return;
  ServerDataTable* table = ServerDataTable::Existing();
  const std::string url = engine::Files::Join(table ? table->EpisodeImageFilePath : std::string(), fileName);
  if (!engine::IsSecureOrLocalUrl(url)) {
    engine::Log::Warning("[BuildUp] episode picture not fetched from this address: " + url);
    co_return;
  }
  engine::HttpRequest request = engine::HttpRequest::Get(url);
  // 8 shifted left by 20 is 8,388,608 bytes, so a reply is limited to 8 MiB.
  request.limits.maxReplyBytes = 8u << 20;
  // Cleared however the fetch ends, a stopped task included, so a later ask never waits for good.
  struct InFlight {
    engine::Ref<BuildUpManager> owner;
    std::string name;
    // The guard lives in the coroutine's frame and may be destroyed after the manager, so it
    // reaches the set through the reference.
    ~InFlight() {
      if (BuildUpManager* o = owner.Get()) o->imagesInFlight_.erase(name);
    }
  };
  imagesInFlight_.insert(fileName);
  InFlight inFlight{self, fileName};
  engine::HttpResponse r = co_await engine::HttpClient::Fetch(std::move(request));
  BuildUpManager* m = self.Get();
  if (!m) co_return;
  // Removed by hand before `onDone` runs, so the picture no longer counts as in flight; the
  // guard's later erase then finds nothing to remove.
  m->imagesInFlight_.erase(fileName);
  engine::Texture2D texture = engine::DecodePicture(r);
  if (!texture) {
    engine::Log::Warning("[BuildUp] episode picture download failed: " + fileName + " (" +
                         engine::HttpStateName(r.state) + ", " + std::to_string(r.status) + ")");
    co_return;
  }
  const std::string sprite = m->StoreEpisodeImage(fileName, texture);
  if (onDone) onDone(sprite);
  // The reply's own bytes are written, not the decoded pixels, so a later start decodes the same
  // data. This comes after the picture is shown: a failed write costs only a new download in a
  // later run.
  if (!engine::Files::WriteBytes(*path, std::span(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size())))
    engine::Log::Warning("[BuildUp] the episode picture could not be kept: " + *path);
}

namespace {

// The level background is drawn at a reduced size, blurred there and enlarged: at the blur's
// width the lost detail does not show (a test holds it close to the full-size blur).
constexpr int kBackgroundReduction = 2;
// Box passes over the reduced copy, as wide together as two passes of radius 5 at full size.
constexpr int kBackgroundRadii[] = {2, 2, 1};

// The picture made last, by what it showed: kept while the city drawn (episode, built objects,
// their looks, the screen) is the same.
struct KeptBackground {
  // An id only, which owns nothing. The picture itself belongs to textureGameBG, and comparing ids
  // shows whether that was cleared or replaced since the key was taken.
  uint32_t texture = 0;
  uint64_t key = 0;
};
KeptBackground gKeptBackground;

}  // namespace

// Collects the draw list of the lobby and city, compares its hash with the kept one, and only on a
// change draws, blurs and enlarges a new picture. Each failure returns the current textureGameBG,
// which may be an earlier picture or none.
engine::Texture2D BuildUpManager::CreateGameBackgroundTexture() {
  BuildUpManager* m = Existing();
  EpisodePrefab* city = m ? m->episodePrefab.Get() : nullptr;
  if (!city) {
    Utils::CrashReportLog("episodePrefab is null : " + std::to_string(EpisodeNo));
    return textureGameBG;
  }
  const int width = city->GetHalfWidthByDataType();
  const int sw = std::max(1, engine::Screen::width()), sh = std::max(1, engine::Screen::height());
  // Keeps the screen's proportions: a width of 540 on a 1080 by 1920 screen gives 540 / 1080 *
  // 1920 = 960. The division is done in double because in integers 540 / 1080 would be 0.
  const int height = static_cast<int>(static_cast<double>(width) / sw * sh);
  if (width <= 0 || height <= 0) return textureGameBG;

  // The lobby under the city and the city itself, as the screen shows them, scaled to the
  // picture: the controls and popups over the city are left out.
  const int w = std::max(1, width / kBackgroundReduction), h = std::max(1, height / kBackgroundReduction);
  // Static, so the same frame object is filled again on each call; the method must not run on two
  // threads at once.
  static engine::RenderFrame frame;
  engine::RenderSystem::BuildScreenFrameUpTo(frame, sw, sh, m->EpisodeCamera.Get());
  uint64_t key = frame.ContentHash();
  // The sizes are mixed in one after another, so the same draw list at another size or with
  // swapped sides gets another key. The unsigned multiplication wraps around by definition.
  for (int v : {width, height, sw, sh}) key = (key ^ static_cast<uint64_t>(v)) * 1099511628211ull;
  if (textureGameBG && textureGameBG.id() == gKeptBackground.texture && key == gKeptBackground.key)
    return textureGameBG;

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  const bool ok = surface && engine::RenderSystem::DrawToSurface(frame, surface);
  engine::Texture2D blurred(width, height, engine::TextureFormat::RGB24);
  engine::TextureEntry* out = engine::TextureStore::Find(blurred.id());
  // Either half may have failed, so both the surface and the new texture are released here before
  // the earlier picture is returned.
  if (!ok || !out) {
    if (surface) SDL_FreeSurface(surface);
    blurred.Destroy();
    Utils::CrashReportLog("textureGameBG is null : " + std::to_string(width) + "/" + std::to_string(height));
    return textureGameBG;
  }
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  // SDL_PIXELFORMAT_RGBA32 puts the bytes in memory as R, G, B, A, so alpha is byte 3 of a pixel.
  // Rows are `pitch` bytes apart: with a pitch of 400, the alpha of x 2, y 1 is at 400 + 8 + 3 =
  // 411.
  auto* small = static_cast<uint8_t*>(surface->pixels);
  // Opaque, as the picture it stands for (the lobby clears to its sky colour).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) small[static_cast<size_t>(y) * surface->pitch + static_cast<size_t>(x) * 4 + 3] = 255;
  // The three radii add up to 5 reduced pixels, which are 10 at full size with the reduction of 2,
  // the same as two passes of radius 5. Changing the reduction means changing the radii too.
  engine::Blur::BoxBlurOpaque(small, w, h, surface->pitch, kBackgroundRadii);
  engine::Blur::EnlargeOpaque(small, w, h, surface->pitch, static_cast<uint8_t*>(out->surface->pixels), width, height,
                              out->surface->pitch);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  // Must follow the last write to the texture's surface, so that the finished pixels are the ones
  // applied.
  blurred.Apply();
  // The earlier picture is destroyed only now that the new one is complete, so the failure paths
  // above still have it to return. Holders of the old handle must take the returned texture.
  if (textureGameBG && !(textureGameBG == blurred)) textureGameBG.Destroy();
  textureGameBG = blurred;
  gKeptBackground = {blurred.id(), key};
  return textureGameBG;
}

}  // namespace oak
