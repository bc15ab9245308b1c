#pragma once
// Tolerant field reads of the server records: the server's JSON is outside input.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace oak::packetjson {

// Reads `key` of object `j` into `out`. A missing key or a null keeps `out`. An integer given as
// a number or a decimal text is accepted; anything else is logged under `what` and keeps `out`.
void ReadInt(const nlohmann::json& j, const char* key, int& out, std::string_view what);
// A text, or a number turned into its text; a null clears `out` (absent field).
void ReadString(const nlohmann::json& j, const char* key, std::string& out, std::string_view what);

}  // namespace oak::packetjson
