#include "board/cell_lattice.h"

#include <limits>
#include <utility>

namespace quayside {

namespace {
// A place this much of a step off the lattice still counts as on it; the search's bound allows
// for it.
constexpr double kOffLattice = 1e-3;
// The most places a lattice holds (the board's own limits stay far below); beyond, no lattice.
constexpr long long kMaxPlaces = 1 << 20;
}  // namespace

void CellLattice::Build(const std::vector<Vec3>& localPoints, float spacing) {
    *this = CellLattice();
    _count = static_cast<int>(localPoints.size());
    if (localPoints.empty() || !(spacing > 0.0f) || !std::isfinite(spacing)) return;
    _spacing = spacing;
    _x0 = localPoints[0].x;
    _z0 = localPoints[0].z;
    for (const Vec3& p : localPoints) {
        if (!std::isfinite(p.x) || !std::isfinite(p.z)) return;
        _x0 = std::min(_x0, p.x);
        _z0 = std::min(_z0, p.z);
    }
    std::vector<std::pair<long long, long long>> places;
    places.reserve(localPoints.size());
    long long width = 0, depth = 0;
    for (const Vec3& p : localPoints) {
        double u = (static_cast<double>(p.x) - _x0) / spacing;
        double v = (static_cast<double>(p.z) - _z0) / spacing;
        if (u > static_cast<double>(kMaxPlaces) || v > static_cast<double>(kMaxPlaces)) return;
        double gu = std::round(u), gv = std::round(v);
        if (std::abs(u - gu) > kOffLattice || std::abs(v - gv) > kOffLattice) return;
        places.emplace_back(static_cast<long long>(gu), static_cast<long long>(gv));
        width = std::max(width, static_cast<long long>(gu) + 1);
        depth = std::max(depth, static_cast<long long>(gv) + 1);
    }
    if (width * depth > kMaxPlaces) return;
    _width = static_cast<int>(width);
    _depth = static_cast<int>(depth);
    _at.assign(static_cast<std::size_t>(width * depth), -1);
    for (std::size_t i = 0; i < places.size(); ++i) {
        int& slot = _at[static_cast<std::size_t>(places[i].first * depth + places[i].second)];
        if (slot >= 0) {  // two cells on one place: no lattice
            _at.clear();
            return;
        }
        slot = static_cast<int>(i);
    }
    _window.reserve(64);
    _valid = true;
}

double CellLattice::LeastStretch(const Mat4& m) {
    // |M v|^2 = v' G v with G = M'M; G's least eigenvalue is at least each row's diagonal less
    // the sum of the rest of the row (Gershgorin), which bounds the least stretch from below.
    double g[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            g[i][j] = 0.0;
            for (int k = 0; k < 3; ++k) g[i][j] += static_cast<double>(m[i][k]) * static_cast<double>(m[j][k]);
        }
    }
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        double rest = 0.0;
        for (int j = 0; j < 3; ++j) {
            if (j != i) rest += std::abs(g[i][j]);
        }
        least = std::min(least, g[i][i] - rest);
    }
    if (!(least > 0.0) || !std::isfinite(least)) return 0.0;
    return std::sqrt(least) * (1.0 - 1e-6);
}

}  // namespace quayside
