/*
 * Holds the ad messages as constants, so that the code using them writes identical text. Trailing
 * spaces, dots and slashes belong to the strings.
 */
#pragma once
// Log lines shared by every ad placement, byte for byte.
namespace gold::adtexts {

inline constexpr const char* kBeforeInitialize = "before Initialize ... ";
// One letter longer than kBeforeInitialize, so the two cannot be swapped where the log must match
// byte for byte.
inline constexpr const char* kBeforeIniitialize = "before Iniitialize ... ";
inline constexpr const char* kBeforeRequest = "before Request ... ";
inline constexpr const char* kInitComplete = "Initialize complete ... ";
inline constexpr const char* kInterstitialShowing = "Interstitial is Showing ... //// ";
inline constexpr const char* kInterstitialNotLoading = "Interstitial not loading ... //// ";
inline constexpr const char* kAdLoaded = "Ad loaded ... ";
inline constexpr const char* kAdOpening = "Ad Opening ... ";
inline constexpr const char* kAdDoesntLoaded = "Ad doesn't loaded ... ";
inline constexpr const char* kShowingVideo2 = "Showing AD video 2 ... ";
// From here on the texts end without the trailing space that those above carry.
inline constexpr const char* kRewardedNotReady = "Rewarded video is not ready at the moment! Please try again later!";
inline constexpr const char* kInterstitialNotReady = "Interstitial ad not ready at the moment! Please try again later!";
inline constexpr const char* kAdDidNotFinish = "The ad did not finish due to an error.";

}  // namespace gold::adtexts
