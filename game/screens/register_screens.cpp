/*
 * Binds the screen classes to string names, together with the fields and operations that can be
 * reached by name. The strings are separate from the C++ identifiers: renaming a member here does
 * not rename its entry, and changing a string breaks whatever looks it up.
 */
#include "game/GameRegistry.h"
#include "game/screens/ChangeSceneAfterDelayScript.h"
#include "game/screens/ChangeSceneOnClickScript.h"
#include "game/screens/DescGameScript.h"
#include "game/screens/LoadScene.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/StartGameScript.h"
#include "game/screens/UIManager.h"
#include "game/core/StateBinding.h"
#include "platform/Registry.h"

namespace gold {

void registerScreenScripts(Registry& r) {
    r.add<ChangeSceneAfterDelayScript>("ChangeSceneAfterDelayScript")
        .field("_nextScene", &ChangeSceneAfterDelayScript::_nextScene)
        .field("_delay", &ChangeSceneAfterDelayScript::_delay);
    r.add<ChangeSceneOnClickScript>("ChangeSceneOnClickScript").field("_nextScene", &ChangeSceneOnClickScript::_nextScene);
    // awake is listed as an operation like the others and has the same effect as HideMenu.
    r.add<UIManager>("UIManager")
        .field("panelMenu", &UIManager::panelMenu)
        .op("awake", &UIManager::awake)
        .op("HideMenu", &UIManager::HideMenu)
        .op("ShowMenu", &UIManager::ShowMenu)
        .op("OnUserClickAdsSettings", &UIManager::OnUserClickAdsSettings);
    // Only the clip is a field: the canvas, the wait message and the buttons are found by start
    // through names and a tag.
    r.add<StartGameScript>("StartGameScript")
        .field("audioClip1", &StartGameScript::audioClip1)
        .op("StartGame", &StartGameScript::StartGame)
        .op("GoToDesc", &StartGameScript::GoToDesc);
    // PauseMenu::LoadMenu sets this flag, and StartGameScript::start reads it in the next scene.
    GOLD_STATE(r, StartGameScript, menu);
    // The ad handlers are not listed, because the constructor passes them to the placements
    // directly.
    r.add<DescGameScript>("DescGameScript").op("BackHomeGame", &DescGameScript::BackHomeGame);
    r.add<LoadScene>("LoadScene").op("LoadSecondScene", &LoadScene::LoadSecondScene);
    // buttonsBloc and playCanvas are absent because PauseMenu::start looks them up itself; the
    // panels listed here are not looked up there.
    r.add<PauseMenu>("PauseMenu")
        .field("pauseMenuUI", &PauseMenu::pauseMenuUI)
        .field("GameMenuUI", &PauseMenu::GameMenuUI)
        .field("GameLostUI", &PauseMenu::GameLostUI)
        .field("GameOverUI", &PauseMenu::GameOverUI)
        .field("GameMessageUI", &PauseMenu::GameMessageUI)
        .field("GameMessageUI1", &PauseMenu::GameMessageUI1)
        .field("GameMessageUI2", &PauseMenu::GameMessageUI2)
        .field("infoMenuUI", &PauseMenu::infoMenuUI)
        .op("Pause", &PauseMenu::Pause)
        .op("Resume", &PauseMenu::Resume)
        .op("Info", &PauseMenu::Info)
        .op("Resume2", &PauseMenu::Resume2)
        .op("continu", &PauseMenu::continu)
        .op("continuAfterMessage", &PauseMenu::continuAfterMessage)
        .op("continuAfterMessage1", &PauseMenu::continuAfterMessage1)
        .op("continuAfterMessage2", &PauseMenu::continuAfterMessage2)
        .op("Restart", &PauseMenu::Restart)
        .op("Restart2", &PauseMenu::Restart2)
        .op("StartGame", &PauseMenu::StartGame)
        .op("LoadMenu", &PauseMenu::LoadMenu)
        .op("ExitGame", &PauseMenu::ExitGame);
    // Pause and Info set this flag, Resume and Resume2 clear it.
    GOLD_STATE(r, PauseMenu, GameIsPaused);
}

}  // namespace gold
