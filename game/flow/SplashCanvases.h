#pragma once
#include "platform/SceneObject.h"

namespace gold {

// What the two level splashes find at scene start and the canvas they leave shown on arrival.
struct SplashCanvases {
    ObjectRef startcanvas, lostcanvas, firelostcanvas, overcanvas;
    ObjectRef bt_continue, buttons, loading, loadingover;

    // Finds the buttons and canvases; the continue button and the button group show, both
    // loading indicators hide.
    void find();
    // `fresh`: the level opens by itself, behind the start canvas. Then a lost life or a game
    // over puts up its own canvas and clears its one-shot flag; a game over wins over a lost life.
    // The fire canvas never shows.
    void arrive(bool fresh, bool& lost, bool& over);
    // A button asked for a video.
    void waitForVideo();

private:
    // `shown` is one of the four canvases; the other three hide.
    void showOnly(const ObjectRef& shown);
};

}  // namespace gold
