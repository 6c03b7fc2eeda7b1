#pragma once

// Graphics quality tiers; the number is what "Quality" stores.
enum class QualityTier { Low = 0, Medium = 1, High = 2 };
