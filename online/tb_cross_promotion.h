#pragma once
// Cross promotion of the maker's other games: asks the promotion service once per run whether a
// promotion runs, caches its pictures in the data folder (at most 10 files per kind), hands them
// to the views that registered and opens the promotion's tracking address when one is pressed.
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/json_record.h"
#include "engine/render/texture_2d.h"
#include "engine/task/task.h"
#include "shell/mono_singleton.h"

namespace engine {
class GameObject;
class RawImage;
}  // namespace engine

namespace oak {

enum class TbXPMSource : int { Icon = 0, Banner = 1, Popup = 2 };
// "icon", "banner", "front_popup"; the empty text for any other value.
std::string TbXPMSourceName(int source);

struct TbCPData_DataVersion {
  int table_version = 0;
  static constexpr auto Fields() {
    return std::make_tuple(engine::jsonrec::Field("table_version", &TbCPData_DataVersion::table_version));
  }
};

struct TbCPData_ImageInfo {
  int app_id = 0;
  std::string url;  // the prefix of the picture addresses
  std::string icon_name;
  std::string front_popup_name;
  std::string banner_name;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = TbCPData_ImageInfo;
    return std::make_tuple(Field("app_id", &R::app_id), Field("url", &R::url), Field("icon_name", &R::icon_name),
                           Field("front_popup_name", &R::front_popup_name), Field("banner_name", &R::banner_name));
  }
};

struct TbCPData {
  int show_on = 0;
  TbCPData_DataVersion data_version;
  std::string xpm_url;  // carries a query already: parameters follow with "&"
  TbCPData_ImageInfo xpm_image_info;
  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = TbCPData;
    return std::make_tuple(Field("show_on", &R::show_on), Field("data_version", &R::data_version),
                           Field("xpm_url", &R::xpm_url), Field("xpm_image_info", &R::xpm_image_info));
  }
};

class ITbCrossPromotionObserver {
 public:
  virtual ~ITbCrossPromotionObserver() = default;
  virtual void SetImage() = 0;
};

class TbCrossPromotion : public MonoSingleton<TbCrossPromotion> {
 public:
  static constexpr const char* APP_KEY = "KZV";
  static constexpr const char* kPath = "/xpm/get_xpm_info";
  static constexpr const char* kFilesKey = "LocalImageFiles";
  static constexpr size_t kMaxFilesPerKind = 10;

  // The downloaded picture files of each kind, oldest first (plain store "LocalImageFiles").
  struct LocalImageFiles {
    std::vector<std::string> listIcon;
    std::vector<std::string> listPopup;
    std::vector<std::string> listBanner;
    static constexpr auto Fields() {
      using engine::jsonrec::Field;
      return std::make_tuple(Field("listIcon", &LocalImageFiles::listIcon),
                             Field("listPopup", &LocalImageFiles::listPopup),
                             Field("listBanner", &LocalImageFiles::listBanner));
    }
    static LocalImageFiles Load();
    void Save() const;
    std::vector<std::string>& ListOf(TbXPMSource source);
  };

  bool IsEnable = false;
  bool IsCompleted = false;
  TbCPData data;
  engine::Texture2D textureIcon, textureBanner, texturePopup;
  std::vector<TbXPMSource> listEnableSource = {TbXPMSource::Icon, TbXPMSource::Popup};

  void LoadData();
  // The UI manager's start once the country is known: LoadData unless the country is in the
  // server's excluded list (comma-separated codes); then the views stay hidden.
  void LoadDataForCountry(const std::string& countryCode);
  // Views are kept as handles of the components that implement the observer.
  void AddObserver(engine::Ref<engine::Object> view);
  // The picture of that kind; a value outside the kinds is logged and gives none.
  engine::Texture2D GetTexture(int source) const;
  void OnPressBanner(int source);

  // Adds a downloaded file to a kind's list; past 10 names the oldest file is deleted first.
  static void AddToList(std::vector<std::string>& list, const std::string& fileName);

  // Serves the registered views once the pictures are in.
  void Update() override;

 private:
  engine::Task<> LoadPictures();
  engine::Task<> Download(TbXPMSource source, std::string fileName);
  std::string FileNameOf(TbXPMSource source) const;
  engine::Texture2D& TextureOf(TbXPMSource source);
  bool requested_ = false;
  std::vector<engine::Ref<engine::Object>> listObserver;
};

class TbCrossPromotionImage : public engine::Component, public ITbCrossPromotionObserver {
 public:
  TbXPMSource Source = TbXPMSource::Icon;
  engine::Ref<engine::GameObject> ShowHideObject;
  engine::Ref<engine::RawImage> TargetImage;

  void SetImage() override;
  void OnPressDownloadButton();
  void Start() override;

 private:
  static bool Visible();
};

}  // namespace oak
