#pragma once
// Log lines of the screens' and splashes' placements, byte for byte; the lines every placement
// shares are in AdTexts.h.
namespace gold::adtexts {

inline constexpr const char* kShowingVideo = "Showing AD video ... ";
inline constexpr const char* kLoadFirstSceneOne = "Load First Scene One";
inline constexpr const char* kLoadDescScene = "Load Desc scene";
inline constexpr const char* kLoadHomeScene = "Load Home scene";
inline constexpr const char* kInterstitial1NotLoading = "Interstitial 1 not loading ... //// interstitial 2 loading ";
// The lines around the start of the fallback network after a failed load.
inline constexpr const char* kStartingFallback = "Ad failed to load, starting the fallback network ... ";
inline constexpr const char* kFallbackStarted = "Fallback network started ... ";
inline constexpr const char* kTryingFallbackVideo = "Trying the fallback rewarded video ... ";
inline constexpr const char* kFallbackVideoShown = "Fallback rewarded video shown ... ";
// The loading screen's account of a fallback show.
inline constexpr const char* kAdFailedToBeShown = "The ad failed to be shown.";
inline constexpr const char* kAdSkipped = "The ad was skipped before reaching the end.";
inline constexpr const char* kAdShown = "The ad was successfully shown.";

}  // namespace gold::adtexts
