// Points and axis-aligned boxes in window points, for the window's pure
// models (layouts, icon outlines, meshes) that must not depend on the
// toolkit. Arithmetic only; the drawing code converts them to the
// toolkit's own types.
#pragma once

namespace kalv {

struct Point {
    float x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
constexpr Point operator*(Point a, float s) { return {a.x * s, a.y * s}; }
constexpr Point operator*(float s, Point a) { return {a.x * s, a.y * s}; }

struct Box {
    Point min, max;
    bool operator==(const Box&) const = default;
    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Point centre() const { return {(min.x + max.x) / 2, (min.y + max.y) / 2}; }
};

}  // namespace kalv
