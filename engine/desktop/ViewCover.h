#pragma once
// What a flat opaque quad hides of the view, so the sky behind it is not even tried there.
#include <glm/glm.hpp>

namespace gold {

// How many rows from the bottom of a `w` x `h` view the quad (four corners in order, in the
// world) covers wholly, from edge to edge, clipped to the view's near and far planes as the
// rasterizer clips it, with a pixel to spare on every side.
int coveredRows(const glm::mat4& viewProj, const glm::vec3 (&quad)[4], int w, int h);

}  // namespace gold
