/*
 * Fetches a cross-promotion record from a configured service, fills a texture for each enabled
 * picture kind from disk or the network, and hands the textures to the views waiting for them.
 * LoadDataForCountry or LoadData starts the single request; its reply handler fills data and
 * IsEnable, then LoadPictures runs as a task and sets IsCompleted at its end. Update, which needs
 * both flags, then calls SetImage on the registered views, and these pull their texture through
 * GetTexture. Paths that end early also set IsCompleted but leave IsEnable false, so the views
 * stay hidden.
 */
#include "online/tb_cross_promotion.h"

#include <algorithm>
#include <span>

#include "data/player_data_hooks.h"
#include "data/server_data_table.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"
#include "engine/platform/obscured_prefs.h"
#include "engine/platform/prefs.h"
#include "engine/ui/raw_image.h"
#include "online/server_settings.h"

namespace oak {

namespace {

// The data folder's copy of a picture; none for a name that is not a bare file name.
std::optional<std::string> CachePath(const std::string& name) {
  auto safe = engine::Files::SafeFileName(name);
  if (!safe) return std::nullopt;
  return engine::DataFolder::PathOf(*safe);
}

// An unreadable or undecodable file gives an empty texture, which LoadPictures takes as a cache
// miss and downloads again.
engine::Texture2D LoadFile(const std::string& path) {
  auto bytes = engine::Files::ReadBytes(path);
  if (!bytes) return {};
  engine::Texture2D t = engine::Texture2D::Decode(*bytes);
  if (t) t.SetFilterMode(engine::FilterMode::Point);
  return t;
}

}  // namespace

std::string TbXPMSourceName(int source) {
  switch (source) {
    case 0: return "icon";
    case 1: return "banner";
    case 2: return "front_popup";
    default: return "";
  }
}

TbCrossPromotion::LocalImageFiles TbCrossPromotion::LocalImageFiles::Load() {
  LocalImageFiles f;
  std::string text = engine::Prefs::GetString(kFilesKey);
  if (text.empty()) return f;
  auto doc = engine::jsonrec::Parse(text);
  if (!doc || !engine::jsonrec::Read(*doc, f, engine::jsonrec::Mode::Tolerant, nullptr, "Cross promotion")) {
    engine::Log::Warning("[Cross promotion] the stored picture list could not be read; starting a new one");
    return LocalImageFiles{};
  }
  return f;
}

void TbCrossPromotion::LocalImageFiles::Save() const {
  engine::Prefs::SetString(kFilesKey, engine::jsonrec::WriteText(*this));
}

std::vector<std::string>& TbCrossPromotion::LocalImageFiles::ListOf(TbXPMSource source) {
  switch (source) {
    case TbXPMSource::Icon: return listIcon;
    case TbXPMSource::Popup: return listPopup;
    case TbXPMSource::Banner: break;
  }
  return listBanner;
}

void TbCrossPromotion::AddToList(std::vector<std::string>& list, const std::string& fileName) {
  // Trimming before the append holds the list at ten: with ten names stored, the first goes and
  // the new one becomes the tenth. The names come back from stored preferences, so the oldest
  // passes through CachePath again before its file is deleted.
  if (list.size() >= kMaxFilesPerKind) {
    if (!list.front().empty()) {
      if (auto path = CachePath(list.front()); path && engine::Files::Exists(*path)) engine::Files::Delete(*path);
    }
    list.erase(list.begin());
  }
  list.push_back(fileName);
}

void TbCrossPromotion::LoadDataForCountry(const std::string& countryCode) {
  const ServerDataTable* t = ServerDataTable::Existing();
  std::string list = t ? t->TbCrossPromotionExceptionCountryList : std::string();
  size_t start = 0;
  // With the list "KR, US" and the country "US", the first pass yields "KR", start moves to 3, and
  // the second pass yields " US", which is trimmed to a match. The <= lets a trailing comma or an
  // empty list give an empty code, which is skipped.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    std::string code = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!code.empty() && code.front() == ' ') code.erase(code.begin());
    while (!code.empty() && code.back() == ' ') code.pop_back();
    if (!code.empty() && code == countryCode) {
      // Setting requested_ also turns a later LoadData call into a no-op, so an excluded country
      // stays without a request for this run.
      requested_ = true;
      IsCompleted = true;
      return;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  LoadData();
}

void TbCrossPromotion::LoadData() {
  if (requested_) return;  // once per run
  requested_ = true;
  const std::string base = ServerSettings::Current().cross_promotion;
  if (base.empty()) {
    engine::Log::Info(
        "[Cross promotion] no service address is set (server settings \"cross_promotion\"); no promotion is shown");
    IsCompleted = true;
    return;
  }
  engine::HttpFields fields = {
      {"app_key", APP_KEY}, {"device", "aos"}, {"country_code", engine::ObscuredPrefs::GetString("CountryCode")}};
  auto request = engine::HttpRequest::PostForm(base + kPath, fields);
  request.limits.maxReplyBytes = 1u << 20;
  // The reply can arrive after this object is destroyed, so the handler holds a Ref and checks it
  // instead of capturing this.
  engine::Ref<TbCrossPromotion> self(this);
  engine::HttpClient* http = engine::HttpClient::Current();
  if (!http) {
    IsCompleted = true;
    return;
  }
  http->Send(
      std::move(request),
      [self](const engine::HttpResponse& r) {
        TbCrossPromotion* me = self.Get();
        if (!me) return;
        std::string error;
        // A failed transfer, bad JSON and a record that does not fit all end in an empty read;
        // only the last two are logged here.
        auto doc = r.ok() ? engine::jsonrec::Parse(r.body) : std::nullopt;
        auto read = doc ? engine::jsonrec::ReadStrict<TbCPData>(*doc, &error) : std::nullopt;
        if (!read) {
          if (r.ok()) engine::Log::Warning("[Cross promotion] unreadable reply: " + (doc ? error : "not JSON"));
          me->IsCompleted = true;
          return;
        }
        me->data = std::move(*read);
        me->IsEnable = me->data.show_on == 1;
        if (!me->IsEnable) {
          me->IsCompleted = true;
          return;
        }
        me->StartTask(me->LoadPictures());
      },
      self);
}

std::string TbCrossPromotion::FileNameOf(TbXPMSource source) const {
  const auto& info = data.xpm_image_info;
  switch (source) {
    case TbXPMSource::Icon: return info.icon_name;
    case TbXPMSource::Banner: return info.banner_name;
    case TbXPMSource::Popup: return info.front_popup_name;
  }
  return {};
}

engine::Texture2D& TbCrossPromotion::TextureOf(TbXPMSource source) {
  switch (source) {
    case TbXPMSource::Icon: return textureIcon;
    case TbXPMSource::Popup: return texturePopup;
    case TbXPMSource::Banner: break;
  }
  return textureBanner;
}

// One pass serves what the disk holds and collects the rest, so cached pictures are in place
// before the first download suspends the task. The default listEnableSource leaves out Banner, so
// that kind is skipped unless it is added.
engine::Task<> TbCrossPromotion::LoadPictures() {
  auto enabled = [this](TbXPMSource s) {
    return std::find(listEnableSource.begin(), listEnableSource.end(), s) != listEnableSource.end();
  };
  std::vector<TbXPMSource> missing;
  for (TbXPMSource s : {TbXPMSource::Icon, TbXPMSource::Banner, TbXPMSource::Popup}) {
    if (!enabled(s)) continue;
    std::string name = FileNameOf(s);
    if (name.empty()) continue;
    auto path = CachePath(name);
    if (!path) {
      engine::Log::Warning("[Cross promotion] picture name refused: " + name);
      continue;
    }
    if (engine::Files::IsFile(*path)) {
      TextureOf(s) = LoadFile(*path);
      if (TextureOf(s)) continue;
    }
    missing.push_back(s);
  }
  // Downloads run one after another because each reads, extends and saves the same stored file
  // list; overlapping ones could overwrite each other's entry.
  for (TbXPMSource s : missing) co_await Download(s, FileNameOf(s));
  // Set even after failed downloads, since Update would otherwise leave the views waiting; a kind
  // that failed keeps an empty texture.
  IsCompleted = true;
}

// fileName is taken by value because the coroutine suspends during the fetch and needs its own
// copy afterwards.
engine::Task<> TbCrossPromotion::Download(TbXPMSource source, std::string fileName) {
  auto path = CachePath(fileName);
  if (!path) co_return;
  LocalImageFiles files = LocalImageFiles::Load();
  const std::string url = data.xpm_image_info.url + fileName;
  if (!engine::IsSecureOrLocalUrl(url)) {
    engine::Log::Warning("[Cross promotion] picture not fetched over plain http: " + fileName);
    co_return;
  }
  engine::HttpRequest request = engine::HttpRequest::Get(url);
  request.limits.maxReplyBytes = 4u << 20;
  engine::HttpResponse r = co_await engine::HttpClient::Fetch(std::move(request));
  engine::Texture2D t = engine::DecodePicture(r);
  if (!t) co_return;  // a failed download changes nothing
  t.SetFilterMode(engine::FilterMode::Point);
  // The texture is set before the disk write, so a failed write still leaves the picture usable
  // for this run.
  TextureOf(source) = t;
  engine::DataFolder::Ensure();
  if (!engine::Files::WriteBytes(*path, std::span(reinterpret_cast<const uint8_t*>(r.body.data()), r.body.size()))) {
    engine::Log::Warning("[Cross promotion] the picture could not be kept: " + *path);
  }
  AddToList(files.ListOf(source), *engine::Files::SafeFileName(fileName));
  files.Save();
}

void TbCrossPromotion::AddObserver(engine::Ref<engine::Object> view) {
  for (const auto& v : listObserver) {
    if (v == view) return;
  }
  listObserver.push_back(view);
}

engine::Texture2D TbCrossPromotion::GetTexture(int source) const {
  switch (source) {
    case 0: return textureIcon;
    case 1: return textureBanner;
    case 2: return texturePopup;
    default: engine::Log::Error("[Cross promotion] no picture kind " + std::to_string(source)); return {};
  }
}

void TbCrossPromotion::OnPressBanner(int source) {
  if (data.xpm_url.empty()) return;
  const std::string name = TbXPMSourceName(source);
  std::string url = data.xpm_url + "&adgroup=" + APP_KEY + "&creative=" + name;
  auto* table = ServerDataTable::Existing();
  // Without a table, or with a tracking type other than 1, further parameters repeat the key and
  // the kind. For source 0 the address gains "&adgroup=KZV&creative=icon" and then
  // "&psid=KZV&psn=KZV&pssid=icon&pssn=icon&kw=icon".
  if (!table || table->TbCrossPromotionTrackingType != 1) {
    url += std::string("&psid=") + APP_KEY + "&psn=" + APP_KEY + "&pssid=" + name + "&pssn=" + name + "&kw=" + name;
  }
  PlayerDataHooks::Current().flow->OpenUrl(url);
}

void TbCrossPromotion::Update() {
  if (!IsEnable || !IsCompleted || listObserver.empty()) return;
  // The list is emptied before the calls, so a registration is served once, and a view that
  // registers from inside SetImage waits for the next Update instead of disturbing this loop.
  auto views = std::move(listObserver);
  listObserver.clear();
  for (auto& v : views) {
    if (auto* o = dynamic_cast<ITbCrossPromotionObserver*>(v.Get())) o->SetImage();
  }
}

bool TbCrossPromotionImage::Visible() {
  TbCrossPromotion* m = TbCrossPromotion::Existing();
  ServerDataTable* t = ServerDataTable::Existing();
  return m && m->IsEnable && (!t || t->IsEnableTbCrossPromotion());
}

// Visibility is set from what is known now; registering lets Update call SetImage later, once a
// promotion has arrived, to show an object hidden here.
void TbCrossPromotionImage::Start() {
  if (auto* o = ShowHideObject.Get()) o->SetActive(Visible());
  if (TbCrossPromotion* m = TbCrossPromotion::Instance()) m->AddObserver(engine::Ref<engine::Object>(this));
}

void TbCrossPromotionImage::SetImage() {
  if (!Visible()) return;
  if (auto* o = ShowHideObject.Get()) o->SetActive(true);
  if (auto* img = TargetImage.Get())
    img->SetTexture(TbCrossPromotion::Existing()->GetTexture(static_cast<int>(Source)).id());
}

void TbCrossPromotionImage::OnPressDownloadButton() {
  if (TbCrossPromotion* m = TbCrossPromotion::Instance()) m->OnPressBanner(static_cast<int>(Source));
}

}  // namespace oak
