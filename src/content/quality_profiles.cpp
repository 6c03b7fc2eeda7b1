/*
 * Loads the quality profiles by resource name, lowest tier first, into one vector of shared
 * pointers.
 */
#include "content/quality_profiles.h"

#include "platform/assets/resources.h"
#include "platform/log.h"

namespace content {

std::vector<std::shared_ptr<const QualityProfile>> LoadQualityProfiles() {
    std::vector<std::shared_ptr<const QualityProfile>> out;
    for (const char* name : {"QualityProfiles/Low", "QualityProfiles/Medium", "QualityProfiles/High"}) {
        std::shared_ptr<const QualityProfile> p = engine::Resources::Load<QualityProfile>(name);
        if (!p) engine::Log::Error("[Loading] quality profile ", name, " could not be read");
        // Pushed even when null: skipping a failed Medium would move High from index 2 to 1.
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace content
