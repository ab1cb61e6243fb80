#pragma once
// The browser build's stand-in for the desktop's GL loader header: WebGL 2 is GLES 3.0, whose
// functions the page links directly.
#include <GLES3/gl3.h>
