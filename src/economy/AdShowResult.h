#pragma once
// What became of one advertisement request. The numbers are what callers below the ad code receive.
enum class AdShowResult { Failed = 0, CancelledByUser = 1, Showed = 2, Installed = 3, ReachLimit = 4 };
