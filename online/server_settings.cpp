/*
 * Keeps the one set of server addresses the game uses. LoadAndInstall reads the settings file,
 * applies a game server given by the caller and passes the result to Install, which checks the
 * addresses and replaces the shared slot that Current returns. A refused address becomes empty,
 * which reads the same as one that was not set.
 */
#include "online/server_settings.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/http.h"

namespace oak {

namespace {

ServerSettings& Slot() {
  static ServerSettings s = [] {
    // Registered once, on first use. An engine reset then puts the defaults back, so addresses do
    // not carry over into the next run.
    engine::Engine::AddResetHook([] { Slot() = ServerSettings{}; });
    return ServerSettings{};
  }();
  return s;
}

void Check(std::string& address, const char* what, bool base) {
  if (address.empty()) return;
  if (!engine::IsSecureOrLocalUrl(address)) {
    // The text from '?' on is left out of the log, as a query may hold ids or tokens.
    engine::Log::Warning(std::string("[Net] the ") + what + " address " + address.substr(0, address.find('?')) +
                         " is refused: ids and tokens travel only over https (plain http only to this machine)");
    address.clear();
    return;
  }
  // Base addresses get one closing slash, so "api" becomes "api/" and "api/" stays; full page
  // addresses are left as written.
  if (base && address.back() != '/') address += '/';
}

}  // namespace

const ServerSettings& ServerSettings::Current() { return Slot(); }

void ServerSettings::Install(ServerSettings s) {
  Check(s.game_server, "game server", true);
  Check(s.editor_server, "editor server", true);
  Check(s.cross_promotion, "cross-promotion", false);
  Check(s.store_page, "store page", false);
  Check(s.auth_url_dev, "authentication", false);
  Check(s.auth_url_production, "authentication", false);
  // Runs after the checks, so a refused editor address also falls back to the game server, whose
  // address has been checked by then.
  if (s.editor_server.empty()) s.editor_server = s.game_server;
  Slot() = std::move(s);
}

ServerSettings ServerSettings::LoadFile(const std::string& folder) {
  ServerSettings s;
  std::string path = engine::Files::Join(folder, kFileName);
  auto text = engine::Files::ReadOptionalText(path, "[Settings] server settings", engine::jsonrec::kMaxTextBytes);
  if (!text) return s;
  auto doc = engine::jsonrec::Parse(*text);
  if (!doc || !engine::jsonrec::Read(*doc, s, engine::jsonrec::Mode::Tolerant, nullptr, "Settings")) {
    engine::Log::Warning(std::string("[Settings] ") + kFileName + " is not a JSON object; no servers are set");
    // Returns fresh settings instead of s, so nothing from a failed read is kept.
    return ServerSettings{};
  }
  return s;
}

void ServerSettings::LoadAndInstall(const std::string& gameServer) {
  ServerSettings s = LoadFile(engine::DataFolder::Path());
  // A given address replaces both servers, so the editor does not stay on the one named in the
  // file. It still goes through the checks in Install.
  if (!gameServer.empty()) {
    s.game_server = gameServer;
    s.editor_server = gameServer;
  }
  // Both are empty unless the data folder's settings name them: say what that switches off.
  if (s.store_page.empty())
    engine::Log::Info("[Server] no store page address is set (\"store_page\"): the update check is off");
  if (s.cross_promotion.empty())
    engine::Log::Info("[Server] no cross-promotion address is set (\"cross_promotion\"): no promotion is shown");
  Install(std::move(s));
}

}  // namespace oak
