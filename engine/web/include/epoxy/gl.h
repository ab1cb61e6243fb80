#pragma once
// The browser build's stand-in for the desktop's GL loader header: WebGL 2 is GLES 3.0, whose
// functions the page links directly.
#include <GLES3/gl3.h>

// The page's context is always GLES, never desktop GL.
inline bool epoxy_is_desktop_gl() { return false; }
// A desktop-only enum that shared code names behind that check.
#ifndef GL_CLIP_DISTANCE0
#define GL_CLIP_DISTANCE0 0x3000
#endif
