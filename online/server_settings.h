#pragma once
// The addresses of the outside services, all empty by default: with no game server the game
// runs offline on its built-in tables. Read from "server_settings.json" in the data folder; the
// command line's --server sets the game and editor server over the file's values.
//
// Every address that carries the access token, the device id or an app token must be https;
// plain http is accepted only for this machine (local test servers). A refused address is
// logged and left empty.
#include <string>
#include <tuple>

#include "engine/platform/json_record.h"

namespace oak {

struct ServerSettings {
  static constexpr const char* kFileName = "server_settings.json";

  std::string game_server;      // base of the game-server paths, ending "oaken_field/"
  std::string editor_server;    // the level editor's server; the game server's when empty
  std::string cross_promotion;  // base of "/xpm/get_xpm_info"
  std::string store_page;       // the store's app page, ending in "id=" (the bundle id follows)
  std::string fan_page;         // the studio's page on the social network (opened in a browser)
  std::string auth_token;       // the maker services' app token
  std::string auth_url_dev;
  std::string auth_url_production;
  bool auth_enable_server = true;

  static constexpr auto Fields() {
    using engine::jsonrec::Field;
    using R = ServerSettings;
    return std::make_tuple(
        Field("game_server", &R::game_server), Field("editor_server", &R::editor_server),
        Field("cross_promotion", &R::cross_promotion), Field("store_page", &R::store_page),
        Field("fan_page", &R::fan_page), Field("auth_token", &R::auth_token), Field("auth_url_dev", &R::auth_url_dev),
        Field("auth_url_production", &R::auth_url_production), Field("auth_enable_server", &R::auth_enable_server));
  }

  // The settings in use (empty until installed; a test reset empties them again).
  static const ServerSettings& Current();
  // Checks the addresses (see above) and makes them current.
  static void Install(ServerSettings settings);
  // The file in `folder` when it is there and readable (a bad member is logged and skipped),
  // else empty settings.
  static ServerSettings LoadFile(const std::string& folder);
  // LoadFile of the data folder, then `gameServer` (when not empty) for the game and editor
  // server, installed.
  static void LoadAndInstall(const std::string& gameServer = {});
};

}  // namespace oak
