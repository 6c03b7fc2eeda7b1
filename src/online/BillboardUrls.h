#pragma once
// The process-wide registry of billboard links: material name (exact, case-sensitive) to the web
// link that a tap on that billboard opens. Filled from assets/Tuning/Billboards.json when the city
// is built, and by the remote billboards when they learn a link.
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

class BillboardUrls {
  public:
    BillboardUrls() = delete;

    // Stores a link (replacing an earlier one); an empty link removes the entry; an empty name is
    // refused.
    static void SetUrl(const std::string& materialName, const std::string& url);
    // The stored link, or "" for an empty or unknown name.
    static std::string GetUrl(const std::string& materialName);
    static void Clear() { materialUrls().clear(); }

    // The asset's "links" object (material name to link). False, with nothing changed, when the
    // asset is missing or not of that shape.
    static bool LoadFrom(const nlohmann::json& asset);
    static bool LoadAsset(const std::string& path = "Tuning/Billboards.json");

  private:
    static std::map<std::string, std::string>& materialUrls();
};
