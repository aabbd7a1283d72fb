#include "platform/physics/SolidMass.h"

namespace cf {
namespace {

struct D3 {
    double x, y, z;
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

D3 Relative(Vec3 p, Vec3 origin) {
    return {double(p.x) - origin.x, double(p.y) - origin.y, double(p.z) - origin.z};
}

}  // namespace

SolidMass SolidMass::Of(std::span<const Vec3> positions, std::span<const int> indices) {
    SolidMass out;
    if (positions.empty() || indices.size() < 3)
        return out;
    const Vec3 origin = positions[0];
    double volume6 = 0;            // six times the volume
    double moment[3] = {};         // 24 times the first moment
    double covariance[3][3] = {};  // 120 times the second moments
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const D3 a = Relative(positions[indices[t]], origin), b = Relative(positions[indices[t + 1]], origin),
                 c = Relative(positions[indices[t + 2]], origin);
        // The tetrahedron (origin, a, b, c): d is six times its signed volume.
        const double d =
            a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
        const D3 s{a.x + b.x + c.x, a.y + b.y + c.y, a.z + b.z + c.z};
        volume6 += d;
        for (int i = 0; i < 3; ++i) {
            moment[i] += d * s[i];
            for (int j = 0; j < 3; ++j)
                covariance[i][j] += d * (a[i] * a[j] + b[i] * b[j] + c[i] * c[j] + s[i] * s[j]);
        }
    }
    if (volume6 == 0)
        return out;
    const double volume = volume6 / 6;
    double centre[3], second[3][3];
    for (int i = 0; i < 3; ++i) centre[i] = moment[i] / 24 / volume;
    // The second moments about the centroid (the parallel-axis theorem), then the inertia tensor.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) second[i][j] = covariance[i][j] / 120 - volume * centre[i] * centre[j];
    const double trace = second[0][0] + second[1][1] + second[2][2];
    // An inside-out mesh has a negative volume and negative moments: the signs cancel.
    const double sign = volume < 0 ? -1 : 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.inertia[i][j] = sign * ((i == j ? trace : 0) - second[i][j]);
    out.volume = sign * volume;
    out.centroid = {static_cast<float>(origin.x + centre[0]), static_cast<float>(origin.y + centre[1]),
                    static_cast<float>(origin.z + centre[2])};
    return out;
}

}  // namespace cf
