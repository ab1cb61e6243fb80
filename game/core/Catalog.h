/*
 * Gives each text key one constant, so a misspelt use fails to compile instead of finding nothing
 * at run time. The texts must match the scene data and the stored preferences exactly, while the
 * C++ names are free to change. The constants are inline, so many source files can include them
 * without duplicate definitions.
 */
#pragma once
// Names the game compares and looks up: scenes, tags, objects and preference keys.
namespace gold::names {

// Scenes (build index 0, the consent screen, and index 1 come from the build list).
inline constexpr const char* kConsentScene = "Openloading";
inline constexpr const char* kStartScene = "StartSceneAccueil";
inline constexpr const char* kDescScene = "DescScene";
inline constexpr const char* kLevel1Splash = "FirstSceneSplash";
// StartLevel1 passes this to LevelSplash as the scene to open.
inline constexpr const char* kLevel1 = "FirstScene";
inline constexpr const char* kLoadingScene = "Transaction";
// Scenes are looked up by exact text, so this spelling stays unless the scene is renamed with it.
inline constexpr const char* kLevel2Splash = "SeconSceneSplash";
inline constexpr const char* kLevel2 = "SecondScene";
inline constexpr int kConsentIndex = 0;

// Preference keys.
inline constexpr const char* kTimesLaunched = "TimesLaunched";
// A changed key no longer finds the stored value: with kTimesLaunched, the launch count would
// start again from 0.
inline constexpr const char* kNpa = "npa";
inline constexpr const char* kCameraPosition = "CameraPosition";

// Tags.
inline constexpr const char* kTagPlayer = "player";
inline constexpr const char* kTagSphere = "sphere";
inline constexpr const char* kTagCube = "cube";
inline constexpr const char* kTagFire = "fire";
inline constexpr const char* kTagSageman = "sageman";
inline constexpr const char* kTagOcean = "ocean";
inline constexpr const char* kTagCoin = "coin";
inline constexpr const char* kTagBarrelCoin = "barrelcoin";
inline constexpr const char* kTagBarrelFracture = "barrel_fracture";
inline constexpr const char* kTagMainCamera = "MainCamera";
inline constexpr const char* kTagInteraction = "Interaction";
inline constexpr const char* kTagCanvasInfo = "canvasinfo";
inline constexpr const char* kTagMinimap = "minimap";
// The play canvas: HeroScript shows it at scene start, and the lost, over, sage and win messages
// hide it.
inline constexpr const char* kTagCanvasInitial = "canvasinitial";
inline constexpr const char* kTagCanvasGetMoreCoins = "canvasgetmorecoins";
inline constexpr const char* kTagCanvasLost = "canvaslost";
inline constexpr const char* kTagCanvasOver = "canvasover";
inline constexpr const char* kTagCanvasStart = "canvasstart";
inline constexpr const char* kTagCanvasLostFire = "canvaslostfire";

// Objects found by name.
inline constexpr const char* kRomboCount = "romboCount";
inline constexpr const char* kCoinCount = "coinCount";
inline constexpr const char* kMessageAlarm = "MessageAlarm";
inline constexpr const char* kButtonContinue = "Button_continue";
inline constexpr const char* kButtons = "Buttons";
// SplashCanvases hides both loading objects on arrival and shows only this one while a video is
// awaited.
inline constexpr const char* kLoading = "Loading";
inline constexpr const char* kLoadingOver = "LoadingOver";
inline constexpr const char* kWaitMessage = "WaitMessage";
inline constexpr const char* kButtonDesc = "Button_desc";
inline constexpr const char* kInternetMsg = "internetMsg";
inline constexpr const char* kInternetOk = "internetOk";
inline constexpr const char* kButtonCheck = "Button_Check";
// CheckGameOver compares the touching object's name with this text.
inline constexpr const char* kHeroName = "ThirdPersonController";

}  // namespace gold::names
