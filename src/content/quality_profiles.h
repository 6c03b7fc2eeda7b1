#pragma once
// The three quality profiles, in tier order (Low, Medium, High), from assets/QualityProfiles/.
#include <memory>
#include <vector>

#include "core/QualityProfile.h"

namespace content {

// A profile that cannot be read leaves its slot empty (logged), so the tiers keep their indices.
std::vector<std::shared_ptr<const QualityProfile>> LoadQualityProfiles();

}  // namespace content
