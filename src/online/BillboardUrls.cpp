/*
 * Keeps billboard links in one map shared by the whole process and fills it from a JSON asset.
 * LoadAsset reads the file and hands it to LoadFrom, which passes each non-empty text link to
 * SetUrl, so links from the asset are stored by the same rules as links set by a caller. GetUrl
 * only reads.
 */
#include "online/BillboardUrls.h"

#include <nlohmann/json.hpp>

#include "platform/assets/resources.h"
#include "platform/log.h"

// Built on the first call, so code that runs during static initialisation can already use it.
std::map<std::string, std::string>& BillboardUrls::materialUrls() {
    static std::map<std::string, std::string> urls;
    return urls;
}

void BillboardUrls::SetUrl(const std::string& materialName, const std::string& url) {
    engine::Log::Info("SetUrl : " + materialName + "," + url);
    if (materialName.empty()) {
        engine::Log::Error("[BillboardUrls] Cannot set URL: Material name is null or empty.");
        return;
    }
    if (url.empty()) {
        materialUrls().erase(materialName);
        engine::Log::Info("[BillboardUrls] Removed URL for material: " + materialName);
        return;
    }
    materialUrls()[materialName] = url;
}

std::string BillboardUrls::GetUrl(const std::string& materialName) {
    if (materialName.empty()) return {};
    // find rather than [], which would add an empty entry for each unknown name asked for.
    const auto it = materialUrls().find(materialName);
    return it == materialUrls().end() ? std::string() : it->second;
}

bool BillboardUrls::LoadFrom(const nlohmann::json& asset) {
    const auto links = asset.is_object() ? asset.find("links") : asset.end();
    if (!asset.is_object() || links == asset.end() || !links->is_object()) {
        engine::Log::Error("[BillboardUrls] Billboard links asset has no \"links\" object; no links kept.");
        return false;
    }
    // Links merge into the map: names the asset does not list keep theirs, and a link that is not
    // text costs only itself, with the result still true.
    for (const auto& [name, url] : links->items()) {
        if (!url.is_string()) {
            engine::Log::Warning("[BillboardUrls] Link for '", name, "' is not text; skipped.");
            continue;
        }
        // An empty link in the asset means none yet: nothing to file, nothing to log.
        if (!url.get<std::string>().empty()) SetUrl(name, url.get<std::string>());
    }
    return true;
}

bool BillboardUrls::LoadAsset(const std::string& path) {
    const std::optional<nlohmann::json> asset = engine::Resources::LoadJson(path);
    if (!asset) {
        engine::Log::Error("[BillboardUrls] No billboard links asset at ", path, ".");
        return false;
    }
    return LoadFrom(*asset);
}
