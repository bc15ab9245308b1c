/*
 * Turns each editor action into one web command and pushes it, returning what the push returns.
 * The level and board requests share one helper, which builds the form command for the map tool,
 * while the two player-record requests build their commands directly. Nothing is kept between
 * calls: the callback and owner move into the command, and the reply type chosen here decides what
 * the callback receives.
 */
#include "online/net_request_editor.h"

#include "online/web_command.h"

namespace oak {

namespace {
// RES has to be named by the caller because no argument carries it; REQ and H are deduced. The
// request is passed by reference, the callback and owner are moved on.
template <class RES, class REQ, class H>
bool PushEditor(const char* path, const REQ& req, H callback, engine::CallbackOwner owner) {
  return NetworkManager::PushWebCommand(
      WebCommand<RES>::MakeFormForMapTool(path, req, std::move(callback), std::move(owner)));
}
}  // namespace

bool NetRequestLoadGameData::Request(Handler callback, engine::CallbackOwner owner) {
  return PushEditor<ResPacketLoadGameData>(kPath, ReqPacketLoadGameData(), std::move(callback), std::move(owner));
}

// Uses the same path and reply type as the full load; only the packet, with its gid, makes it a
// reload.
bool NetRequestLoadGameData::Request(int gid, Handler callback, engine::CallbackOwner owner) {
  ReqPacketReloadGameData req;
  req.gid = gid;
  return PushEditor<ResPacketLoadGameData>(kPath, req, std::move(callback), std::move(owner));
}

bool NetRequestLoadMapData::Request(Handler callback, engine::CallbackOwner owner) {
  return PushEditor<ResPacketLoadMapData>(kPath, ReqPacketLoadMapData(), std::move(callback), std::move(owner));
}

bool NetRequestLoadMapData::Request(int gid, Handler callback, engine::CallbackOwner owner) {
  ReqPacketReloadMapData req;
  req.gid = gid;
  return PushEditor<ResPacketLoadMapData>(kPath, req, std::move(callback), std::move(owner));
}

bool NetRequestSaveGameData::Request(const ReqPacketSaveGameData& req, Handler callback, engine::CallbackOwner owner) {
  return PushEditor<ResPacketSaveGameData>(kPath, req, std::move(callback), std::move(owner));
}

bool NetRequestSaveMapData::Request(const ReqPacketSaveMapData& req, Handler callback, engine::CallbackOwner owner) {
  return PushEditor<ResPacketSaveMapData>(kPath, req, std::move(callback), std::move(owner));
}

// Posts to the same path as a board save and reads the same reply type, so the packet alone tells
// a clear from a save.
bool NetRequestSaveMapData::RequestClearAllMap(const ReqPacketClearAllMapData& req, Handler callback,
                                               engine::CallbackOwner owner) {
  return PushEditor<ResPacketSaveMapData>(kPath, req, std::move(callback), std::move(owner));
}

bool NetRequestLoadUserData::Request(Handler callback, engine::CallbackOwner owner) {
  return NetworkManager::PushWebCommand(
      WebCommand<ResPacketLoadUserData>::MakeForm(kPath, ReqPacketBase(), std::move(callback), std::move(owner)));
}

// MakeCommand instead of MakeForm: this record travels as a JSON body, not as form fields.
bool NetRequestSaveUserData::Request(Handler callback, engine::CallbackOwner owner) {
  return NetworkManager::PushWebCommand(
      WebCommand<ResPacketBase>::MakeCommand(kPath, ReqPacketSaveUserData(), std::move(callback), std::move(owner)));
}

}  // namespace oak
