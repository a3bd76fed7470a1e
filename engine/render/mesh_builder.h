#pragma once

#include "engine/render/mesh_data.h"

namespace engine::mesh {

// Primitive shapes for procedural models, centred on the origin, y up, white and tinted.
// `segments` is the number of steps around the y axis.

// A box of `size` whose vertical edges are rounded by `radius` (0: sharp).
MeshData Box(const Vec3& size, float radius = 0.0f, int segments = 4);
// A sphere squashed or stretched to `radii`.
MeshData Ellipsoid(const Vec3& radii, int segments = 16, int rings = 10);
// From y = -height/2 to +height/2; radii at the bottom and the top (0 gives a cone's tip).
MeshData Cylinder(float bottomRadius, float topRadius, float height, int segments = 16,
                  bool capped = true);
// A ring lying in the xz plane.
MeshData Torus(float radius, float tube, int segments = 24, int sides = 8);
// An upright prism over a star-shaped outline in the xz plane (every point seen from the origin),
// from y = -height/2 to +height/2.
MeshData Prism(const std::vector<Vec2>& outline, float height);
// A flat disc facing +y.
MeshData Disc(float radius, int segments = 24);
// A flat rectangle facing +y, uv 0..1 across x and z.
MeshData Quad(float width, float depth);
// A quarter ring of a band `width` wide around a centre `radius` away (belt corners): from +x
// turning towards +z, lying in the xz plane at y = 0, uv v running along the band.
MeshData ArcBand(float radius, float width, float height, int segments = 10);

}  // namespace engine::mesh
