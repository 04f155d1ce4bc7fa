#pragma once
// The board's cells by their place on its regular lattice, so a search for the nearest cell to
// a point asks only the cells about it instead of every cell of the board, and still makes the
// very pick a scan of all cells in their order would (the rule's tie keeping included).
//
// The lattice is read from the cells' positions in their common parent's space, once the board
// is built (cells never move on a board). Cells off a lattice, or on different parents, make
// no lattice: the search then scans them all, as it always may.
#include <algorithm>
#include <cmath>
#include <vector>

#include "board/rules/board_rules.h"
#include "platform/core/math.h"

namespace quayside {
using namespace engine;

class CellLattice {
public:
    // From each cell's position in the parent's space (x and z; y is the board's height and
    // plays no part in where a cell stands on the lattice) and the lattice's step.
    void Build(const std::vector<Vec3>& localPoints, float spacing);
    bool valid() const { return _valid; }

    // The nearest cell to `from` (world) among those `accept(i)` lets in, as NearestCellPick
    // makes it over the cells offered in order 0, 1, ... with `distance(i)` (world units) each:
    // only the cells near the point are offered, and the window grows until what was left
    // out cannot change the pick. `parentToWorld` is the cells' parent's matrix.
    template <class Accept, class Distance>
    NearestCellPick Nearest(const Mat4& parentToWorld, const Vec3& from, Accept&& accept, Distance&& distance) const;

private:
    // The least any vector is lengthened by the matrix's linear part (a lower bound; 0 when
    // none can be given), so a distance in the parent's space bounds the one in the world.
    static double LeastStretch(const Mat4& m);

    bool _valid = false;
    int _count = 0;
    float _spacing = 1.0f;
    float _x0 = 0.0f, _z0 = 0.0f;
    int _width = 0, _depth = 0;  // lattice places in x and in z
    std::vector<int> _at;        // [gx * _depth + gz] -> cell, or -1
    mutable std::vector<int> _window;
};

template <class Accept, class Distance>
NearestCellPick CellLattice::Nearest(const Mat4& parentToWorld, const Vec3& from, Accept&& accept,
                                     Distance&& distance) const {
    auto scanAll = [&] {
        NearestCellPick pick;
        for (int i = 0; i < _count; ++i) {
            if (accept(i)) pick.Offer(i, distance(i));
        }
        return pick;
    };
    double stretch = _valid ? LeastStretch(parentToWorld) : 0.0;
    if (stretch <= 0.0) return scanAll();
    Vec3 local = Vec3(glm::inverse(parentToWorld) * Vec4(from, 1.0f));
    double u = (static_cast<double>(local.x) - _x0) / _spacing;
    double v = (static_cast<double>(local.z) - _z0) / _spacing;
    if (!std::isfinite(u) || !std::isfinite(v)) return scanAll();
    if (std::abs(u) > 1e6 || std::abs(v) > 1e6) return scanAll();
    long long cu = static_cast<long long>(std::floor(u)), cv = static_cast<long long>(std::floor(v));
    // Rounding: of the point brought into the parent's space, and of the distances measured in
    // the world, each growing with how far from the origin things lie.
    double localRounding = 1e-5 * (std::abs(local.x) + std::abs(local.z) + std::abs(_x0) + std::abs(_z0));
    double worldSize = std::abs(from.x) + std::abs(from.y) + std::abs(from.z);
    for (long long h = 2;; h *= 2) {
        long long xLo = cu - h, xHi = cu + 1 + h, zLo = cv - h, zHi = cv + 1 + h;
        if (xLo <= 0 && zLo <= 0 && xHi >= _width - 1 && zHi >= _depth - 1) return scanAll();
        // A cell left out lies more than h steps off the point in x or in z (its place is at
        // most a thousandth of a step off the lattice), so at least this far in the world.
        double gap = (static_cast<double>(h) - 2e-3) * _spacing - localRounding;
        double reach = stretch * gap * (1.0 - 1e-5) - 1e-4;
        reach -= 1e-5 * (worldSize + reach);
        _window.clear();
        for (long long gx = std::max(xLo, 0LL); gx <= std::min(xHi, static_cast<long long>(_width) - 1); ++gx) {
            for (long long gz = std::max(zLo, 0LL); gz <= std::min(zHi, static_cast<long long>(_depth) - 1); ++gz) {
                int cell = _at[static_cast<std::size_t>(gx * _depth + gz)];
                if (cell >= 0) _window.push_back(cell);
            }
        }
        std::sort(_window.begin(), _window.end());
        NearestCellPick pick;
        for (int cell : _window) {
            if (!accept(cell)) continue;
            double d = distance(cell);
            if (d < reach) pick.Offer(cell, d);
        }
        if (pick.SettledWithin(reach)) return pick;
    }
}

}  // namespace quayside
