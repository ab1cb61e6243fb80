#pragma once
// Parts of the view worked out before drawing: what a flat opaque quad hides (the sky behind it
// is not even tried there), and where shadows can fall on a ground (the rest of it needs no
// shadow lookup).
#include <vector>

#include <glm/glm.hpp>

namespace gold {

// How many rows from the bottom of a `w` x `h` view the quad (four corners in order, in the
// world) covers wholly, from edge to edge, clipped to the view's near and far planes as the
// rasterizer clips it, with a pixel to spare on every side.
int coveredRows(const glm::mat4& viewProj, const glm::vec3 (&quad)[4], int w, int h);

// The pixels (x0, y0, x1, y1, ends excluded) of a `w` x `h` view where a shadow of the spheres
// (centre and radius, each widened by `rim`) cast along `sun` can fall on what lies between the
// heights `low` and `high`; an empty box where none can.
glm::ivec4 shadowArea(const glm::mat4& viewProj, glm::vec3 sun, const std::vector<glm::vec4>& spheres, float rim, float low,
                      float high, int w, int h);

}  // namespace gold
