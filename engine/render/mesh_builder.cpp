/*
 * Builds triangle meshes for simple shapes around the origin, with y up and flat outlines given as
 * (x, z) pairs. The shape functions append vertices through Push and join them by the returned
 * indices, so several parts can share one MeshData; Walls and Cap are the parts reused between
 * shapes. Triangles run counter-clockwise seen from the side they face, and outlines must run
 * counter-clockwise in (x, z) for that to hold. Vertices are repeated wherever a normal or a
 * texture coordinate has to jump, as at hard edges and at the seam of a closed surface.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine::mesh {
namespace {
std::uint32_t Push(MeshData& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
    MeshVertex v;
    v.position = p;
    v.normal = n;
    v.uv = uv;
    m.vertices.push_back(v);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void Triangle(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m.indices.insert(m.indices.end(), {a, b, c});
}

// A quad a-b-c-d counter-clockwise seen from where it faces.
void QuadIndices(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // Both triangles share the diagonal a-c and keep the turn of the quad, so the corner order
    // alone decides which way it faces.
    Triangle(m, a, b, c);
    Triangle(m, a, c, d);
}

// A flat polygon (convex, counter-clockwise seen from +y when `up`) at height y.
void Cap(MeshData& m, const std::vector<Vec2>& outline, float y, bool up) {
    const Vec3 n = up ? Vec3(0, 1, 0) : Vec3(0, -1, 0);
    // The fan starts from the y axis, so the outline has to surround the origin. Texture
    // coordinates map -1..1 to 0..1: a point at x = 1 gets 1, one at x = 2 gets 1.5.
    const auto centre = Push(m, Vec3(0, y, 0), n, Vec2(0.5f));
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (const Vec2& p : outline) Push(m, Vec3(p.x, y, p.y), n, Vec2(0.5f) + p * 0.5f);
    const auto count = static_cast<std::uint32_t>(outline.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t a = first + i;
        // The modulo closes the fan, so the outline must not repeat its first point at the end.
        const std::uint32_t b = first + (i + 1) % count;
        // Outline points go counter-clockwise in (x, z); seen from +y that is clockwise on screen
        // (z points down the view), so the upward cap takes them in reverse.
        if (up)
            Triangle(m, centre, b, a);
        else
            Triangle(m, centre, a, b);
    }
}

// Walls along a closed outline from y0 to y1, normals from the outline's outward direction.
void Walls(MeshData& m, const std::vector<Vec2>& outline, const std::vector<Vec2>& normals,
           float y0, float y1) {
    // Needs one normal per outline point. Neighbouring quads use the same normal at their common
    // point, which makes the wall look smooth, but have their own vertices. That lets u grow with
    // the distance walked and end at the full perimeter, while the first quad starts at 0.
    const std::size_t count = outline.size();
    float v = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t j = (i + 1) % count;
        const Vec2 a = outline[i];
        const Vec2 b = outline[j];
        const float len = glm::length(b - a);
        const Vec3 na(normals[i].x, 0, normals[i].y);
        const Vec3 nb(normals[j].x, 0, normals[j].y);
        const auto a0 = Push(m, Vec3(a.x, y0, a.y), na, Vec2(v, 0));
        const auto b0 = Push(m, Vec3(b.x, y0, b.y), nb, Vec2(v + len, 0));
        const auto b1 = Push(m, Vec3(b.x, y1, b.y), nb, Vec2(v + len, 1));
        const auto a1 = Push(m, Vec3(a.x, y1, a.y), na, Vec2(v, 1));
        QuadIndices(m, a0, a1, b1, b0);
        v += len;
    }
}
}  // namespace

MeshData Box(const Vec3& size, float radius, int segments) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    // A larger radius would make the corner centres cross over; a negative one counts as 0 and
    // takes the hard-edged branch.
    const float r = std::clamp(radius, 0.0f, std::min(h.x, h.z));
    std::vector<Vec2> outline;
    std::vector<Vec2> normals;
    if (r <= 0.0f) {
        // Four faces with hard edges: each side gets its own normal.
        const Vec2 corners[] = {{h.x, -h.z}, {h.x, h.z}, {-h.x, h.z}, {-h.x, -h.z}};
        const Vec2 sideNormals[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (int s = 0; s < 4; ++s) {
            const Vec2 a = corners[s];
            const Vec2 b = corners[(s + 1) % 4];
            const Vec3 n(sideNormals[s].x, 0, sideNormals[s].y);
            const auto a0 = Push(m, Vec3(a.x, -h.y, a.y), n, Vec2(0, 0));
            const auto b0 = Push(m, Vec3(b.x, -h.y, b.y), n, Vec2(1, 0));
            const auto b1 = Push(m, Vec3(b.x, h.y, b.y), n, Vec2(1, 1));
            const auto a1 = Push(m, Vec3(a.x, h.y, a.y), n, Vec2(0, 1));
            QuadIndices(m, a0, a1, b1, b0);
        }
        for (const Vec2& c : corners) outline.push_back(c);
    } else {
        const Vec2 centres[] = {
            {h.x - r, -h.z + r}, {h.x - r, h.z - r}, {-h.x + r, h.z - r}, {-h.x + r, -h.z + r}};
        const int steps = std::max(1, segments);
        for (int c = 0; c < 4; ++c) {
            for (int s = 0; s <= steps; ++s) {
                // Corner c sweeps a quarter turn starting at (c - 1) * 90 degrees: corner 0 goes
                // from -90 to 0, from facing -z to facing +x. The next corner starts with the
                // normal this one ends with, so the straight side between them is shaded flat.
                const float a = (static_cast<float>(c) - 1.0f +
                                 static_cast<float>(s) / static_cast<float>(steps)) *
                                kPi * 0.5f;
                const Vec2 dir(std::cos(a), std::sin(a));
                outline.push_back(centres[c] + dir * r);
                normals.push_back(dir);
            }
        }
        Walls(m, outline, normals, -h.y, h.y);
    }
    // Caps: uv across x and z for the top (where belts draw their chevrons).
    Cap(m, outline, h.y, true);
    Cap(m, outline, -h.y, false);
    // Cap's coordinates suit an outline of unit radius, so they are replaced here by the position
    // within the box: with size.x = 2, x = -1 gives 0 and x = 1 gives 1. Wall normals have y = 0,
    // which leaves the walls out.
    for (MeshVertex& v : m.vertices)
        if (v.normal.y != 0.0f)
            v.uv = Vec2(v.position.x / size.x + 0.5f, v.position.z / size.z + 0.5f);
    return m;
}

// Lays a grid of (rings + 1) rows by (segments + 1) columns over the surface; both counts must be
// at least 1. The last column repeats the first position with u = 1 instead of 0. With 8 segments
// and 4 rings that makes 45 vertices and 192 indices.
MeshData Ellipsoid(const Vec3& radii, int segments, int rings) {
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        const float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 unit(std::sin(phi) * std::cos(theta), std::cos(phi),
                            std::sin(phi) * std::sin(theta));
            const Vec3 p = unit * radii;
            // Dividing by the radii keeps the normal at right angles to a stretched surface. For
            // radii (2, 1, 1) the point at 45 degrees gets a normal in the direction (0.5, 1, 0),
            // leaning towards the flatter top. A radius of 0 is not allowed.
            const Vec3 n = glm::normalize(unit / radii);
            Push(m, p, n,
                 Vec2(static_cast<float>(s) / static_cast<float>(segments),
                      static_cast<float>(r) / static_cast<float>(rings)));
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const std::uint32_t a =
                static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
            const std::uint32_t b = a + row;
            // In the first and last row one triangle of each quad has no area, since a whole row
            // of vertices meets at the pole.
            QuadIndices(m, a, a + 1, b + 1, b);
        }
    }
    return m;
}

MeshData Cylinder(float bottomRadius, float topRadius, float height, int segments, bool capped) {
    MeshData m;
    const float h = height * 0.5f;
    // The side normal tilts up by the amount the wall leans in: bottom radius 1, top radius 0 and
    // height 1 give slope 1, a normal at 45 degrees. The lower limit avoids dividing by a height
    // of 0.
    const float slope = (bottomRadius - topRadius) / std::max(height, 1e-6f);
    for (int s = 0; s <= segments; ++s) {
        const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec2 dir(std::cos(theta), std::sin(theta));
        const Vec3 n = glm::normalize(Vec3(dir.x, slope, dir.y));
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        Push(m, Vec3(dir.x * bottomRadius, -h, dir.y * bottomRadius), n, Vec2(u, 0));
        Push(m, Vec3(dir.x * topRadius, h, dir.y * topRadius), n, Vec2(u, 1));
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<std::uint32_t>(s * 2);
        // Vertices come in pairs, bottom then top, so a + 2 and a + 3 are the next pair around.
        QuadIndices(m, a, a + 1, a + 3, a + 2);
    }
    if (capped) {
        std::vector<Vec2> outline;
        // Stops before `segments`, unlike the wall loop, because Cap closes the outline itself.
        // The caps have their own vertices, which keeps the rim a hard edge.
        for (int s = 0; s < segments; ++s) {
            const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            outline.emplace_back(std::cos(theta), std::sin(theta));
        }
        // A radius of 0 is the tip of a cone and needs no cap.
        if (topRadius > 0.0f) {
            std::vector<Vec2> top;
            for (const Vec2& p : outline) top.push_back(p * topRadius);
            Cap(m, top, h, true);
        }
        if (bottomRadius > 0.0f) {
            std::vector<Vec2> bottom;
            for (const Vec2& p : outline) bottom.push_back(p * bottomRadius);
            Cap(m, bottom, -h, false);
        }
    }
    return m;
}

MeshData Torus(float radius, float tube, int segments, int sides) {
    MeshData m;
    for (int s = 0; s <= segments; ++s) {
        const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        const Vec3 dir(std::cos(theta), 0, std::sin(theta));
        for (int k = 0; k <= sides; ++k) {
            const float phi = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(sides);
            // Already of unit length, because dir is a horizontal unit vector at right angles to
            // y.
            const Vec3 n = dir * std::cos(phi) + Vec3(0, std::sin(phi), 0);
            Push(m, dir * radius + n * tube, n,
                 Vec2(static_cast<float>(s) / static_cast<float>(segments),
                      static_cast<float>(k) / static_cast<float>(sides)));
        }
    }
    // Both directions carry one extra row of vertices for the texture seam, hence sides + 1 per
    // step around the ring.
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (int s = 0; s < segments; ++s) {
        for (int k = 0; k < sides; ++k) {
            const std::uint32_t a =
                static_cast<std::uint32_t>(s) * row + static_cast<std::uint32_t>(k);
            const std::uint32_t b = a + row;
            QuadIndices(m, a, a + 1, b + 1, b);
        }
    }
    return m;
}

// The outline must run counter-clockwise around the origin, which Cap uses as the centre of its
// fans. Fewer than three points give an empty mesh. Neighbouring points must differ, since an edge
// of length 0 has no direction to normalize.
MeshData Prism(const std::vector<Vec2>& outline, float height) {
    MeshData m;
    const std::size_t n = outline.size();
    if (n < 3) return m;
    // Hard edges: each side its own normal.
    std::vector<Vec2> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 e = outline[(i + 1) % n] - outline[i];
        normals[i] = glm::normalize(Vec2(e.y, -e.x));
    }
    const float h = height * 0.5f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[(i + 1) % n];
        Vec3 nrm(normals[i].x, 0, normals[i].y);
        // Outward whichever way the outline turns.
        if (glm::dot(Vec2(nrm.x, nrm.z), (a + b) * 0.5f) < 0.0f) nrm = -nrm;
        const auto a0 = Push(m, Vec3(a.x, -h, a.y), nrm, Vec2(0, 0));
        const auto b0 = Push(m, Vec3(b.x, -h, b.y), nrm, Vec2(1, 0));
        const auto b1 = Push(m, Vec3(b.x, h, b.y), nrm, Vec2(1, 1));
        const auto a1 = Push(m, Vec3(a.x, h, a.y), nrm, Vec2(0, 1));
        QuadIndices(m, a0, a1, b1, b0);
    }
    Cap(m, outline, h, true);
    Cap(m, outline, -h, false);
    return m;
}

// Visible from above only, as it is a single upward cap; it has one vertex per segment plus the
// centre.
MeshData Disc(float radius, int segments) {
    MeshData m;
    std::vector<Vec2> outline;
    for (int s = 0; s < segments; ++s) {
        const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        outline.emplace_back(std::cos(theta) * radius, std::sin(theta) * radius);
    }
    Cap(m, outline, 0.0f, true);
    return m;
}

MeshData Quad(float width, float depth) {
    MeshData m;
    const float x = width * 0.5f;
    const float z = depth * 0.5f;
    const Vec3 up(0, 1, 0);
    const auto a = Push(m, Vec3(-x, 0, -z), up, Vec2(0, 0));
    const auto b = Push(m, Vec3(x, 0, -z), up, Vec2(1, 0));
    const auto c = Push(m, Vec3(x, 0, z), up, Vec2(1, 1));
    const auto d = Push(m, Vec3(-x, 0, z), up, Vec2(0, 1));
    // Going a, d, c, b turns counter-clockwise seen from above, where +z points down the view.
    QuadIndices(m, a, d, c, b);
    return m;
}

// Covers a quarter turn from +x to +z, flat at the given height. `radius` is the middle of the
// band, so the width should not exceed twice the radius, or the inner edge passes the centre.
MeshData ArcBand(float radius, float width, float height, int segments) {
    MeshData m;
    const float inner = radius - width * 0.5f;
    const float outer = radius + width * 0.5f;
    const Vec3 up(0, 1, 0);
    for (int s = 0; s <= segments; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(segments);
        const float a = t * kPi * 0.5f;
        const Vec3 dir(std::cos(a), 0, std::sin(a));
        // Arc length along the middle of the band, so a texture keeps its scale whatever the
        // radius: radius 2 ends at about 3.14.
        const float v = t * radius * kPi * 0.5f;
        Push(m, dir * inner + Vec3(0, height, 0), up, Vec2(0, v));
        Push(m, dir * outer + Vec3(0, height, 0), up, Vec2(1, v));
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<std::uint32_t>(s * 2);
        // Seen from above (+y) the band turns from +x to +z, i.e. clockwise on the view.
        QuadIndices(m, a, a + 2, a + 3, a + 1);
    }
    return m;
}

}  // namespace engine::mesh
