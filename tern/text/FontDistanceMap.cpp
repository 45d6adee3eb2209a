// Signed distance maps of glyph bitmaps, for distance-field fonts. The distances come from the
// anti-aliased Euclidean distance transform (Gustavson and Strand, "edtaa3"): a vector-propagating
// sweep whose edge distance is estimated from each edge pixel's coverage and gradient.
#include "tern/text/FontFreeType.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tern {

namespace {

constexpr double kSqrt2 = 1.4142136;
constexpr double kFar = 1000000.0;  // "no edge found yet"

// Normalised gradient of the edge pixels (0 < coverage < 1); zero elsewhere. Border pixels keep 0.
void computegradient(const double* img, int w, int h, double* gx, double* gy) {
    for (int i = 1; i < h - 1; ++i) {
        for (int j = 1; j < w - 1; ++j) {
            const int k = i * w + j;
            if (img[k] > 0.0 && img[k] < 1.0) {
                gx[k] = -img[k - w - 1] - kSqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1] + kSqrt2 * img[k + 1] +
                        img[k + w + 1];
                gy[k] = -img[k - w - 1] - kSqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1] + kSqrt2 * img[k + w] +
                        img[k + w + 1];
                double glength = gx[k] * gx[k] + gy[k] * gy[k];
                if (glength > 0.0) {
                    glength = std::sqrt(glength);
                    gx[k] /= glength;
                    gy[k] /= glength;
                }
            }
        }
    }
}

// Distance from a pixel's centre to the edge through it, from its coverage a and the edge direction.
double edgedf(double gx, double gy, double a) {
    if (gx == 0.0 || gy == 0.0) return 0.5 - a;  // edge along an axis, or no gradient
    double glength = std::sqrt(gx * gx + gy * gy);
    if (glength > 0.0) {
        gx /= glength;
        gy /= glength;
    }
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy) std::swap(gx, gy);
    const double a1 = 0.5 * gy / gx;
    if (a < a1) return 0.5 * (gx + gy) - std::sqrt(2.0 * gx * gy * a);
    if (a < (1.0 - a1)) return (0.5 - a) * gx;
    return -0.5 * (gx + gy) + std::sqrt(2.0 * gx * gy * (1.0 - a));
}

struct Transform {
    const double* img;
    const double* gx;
    const double* gy;
    int w;
    int h;
    std::vector<int16_t>& distx;
    std::vector<int16_t>& disty;
    double* dist;

    // Distance of pixel i to the edge pixel its candidate neighbour c has found, reached by the
    // vector (xi, yi) from i.
    double distaa3(int c, int xc, int yc, int xi, int yi) const {
        const int closest = c - xc - yc * w;
        double a = img[closest];
        if (a > 1.0) a = 1.0;
        if (a < 0.0) a = 0.0;
        if (a == 0.0) return kFar;
        const double di = std::sqrt(double(xi) * xi + double(yi) * yi);
        const double df = di == 0.0 ? edgedf(gx[closest], gy[closest], a) : edgedf(xi, yi, a);
        return di + df;
    }

    // Tries the neighbour at offset (dx, dy) as the carrier of pixel i's closest edge.
    bool tryNeighbour(int i, int dx, int dy) {
        constexpr double epsilon = 1e-3;
        const int c = i + dx + dy * w;
        const int cdistx = distx[size_t(c)];
        const int cdisty = disty[size_t(c)];
        const int newdistx = cdistx - dx;
        const int newdisty = cdisty - dy;
        const double newdist = distaa3(c, cdistx, cdisty, newdistx, newdisty);
        if (newdist < dist[i] - epsilon) {
            distx[size_t(i)] = int16_t(newdistx);
            disty[size_t(i)] = int16_t(newdisty);
            dist[i] = newdist;
            return true;
        }
        return false;
    }

    void run() {
        for (int i = 0; i < w * h; ++i) {
            distx[size_t(i)] = 0;
            disty[size_t(i)] = 0;
            if (img[i] <= 0.0)
                dist[i] = kFar;
            else if (img[i] < 1.0)
                dist[i] = edgedf(gx[i], gy[i], img[i]);
            else
                dist[i] = 0.0;
        }
        bool changed;
        do {
            changed = false;
            // Downwards: from above and the left, then a pass from the right.
            for (int y = 1; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int i = y * w + x;
                    if (dist[i] <= 0.0) continue;
                    if (x > 0) changed |= tryNeighbour(i, -1, 0);
                    if (x > 0) changed |= tryNeighbour(i, -1, -1);
                    changed |= tryNeighbour(i, 0, -1);
                    if (x < w - 1) changed |= tryNeighbour(i, 1, -1);
                }
                for (int x = w - 2; x >= 0; --x) {
                    const int i = y * w + x;
                    if (dist[i] > 0.0) changed |= tryNeighbour(i, 1, 0);
                }
            }
            // Upwards: from below and the right, then a pass from the left.
            for (int y = h - 2; y >= 0; --y) {
                for (int x = w - 1; x >= 0; --x) {
                    const int i = y * w + x;
                    if (dist[i] <= 0.0) continue;
                    if (x < w - 1) changed |= tryNeighbour(i, 1, 0);
                    if (x < w - 1) changed |= tryNeighbour(i, 1, 1);
                    changed |= tryNeighbour(i, 0, 1);
                    if (x > 0) changed |= tryNeighbour(i, -1, 1);
                }
                for (int x = 1; x < w; ++x) {
                    const int i = y * w + x;
                    if (dist[i] > 0.0) changed |= tryNeighbour(i, -1, 0);
                }
            }
        } while (changed);
    }
};

void edtaa3(const double* img, const double* gx, const double* gy, int w, int h, std::vector<int16_t>& distx,
            std::vector<int16_t>& disty, double* dist) {
    Transform{img, gx, gy, w, h, distx, disty, dist}.run();
}

}  // namespace

unsigned char* makeDistanceMap(unsigned char* img, long width, long height) {
    if (!img || width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
    const long spread2 = 2L * FontFreeType::DistanceMapSpread;
    const int w = int(width + spread2);
    const int h = int(height + spread2);
    const size_t pixelAmount = size_t(w) * size_t(h);

    std::vector<double> data(pixelAmount, 0.0);
    std::vector<double> gx(pixelAmount, 0.0);
    std::vector<double> gy(pixelAmount, 0.0);
    std::vector<double> outside(pixelAmount, 0.0);
    std::vector<double> inside(pixelAmount, 0.0);
    std::vector<int16_t> xdist(pixelAmount, 0);
    std::vector<int16_t> ydist(pixelAmount, 0);

    const long margin = FontFreeType::DistanceMapSpread;
    for (long y = 0; y < height; ++y)
        for (long x = 0; x < width; ++x) data[size_t((y + margin) * w + x + margin)] = img[y * width + x] / 255.0;

    computegradient(data.data(), w, h, gx.data(), gy.data());
    edtaa3(data.data(), gx.data(), gy.data(), w, h, xdist, ydist, outside.data());
    for (double& d : outside)
        if (d < 0.0) d = 0.0;

    for (double& d : data) d = 1.0 - d;
    std::fill(gx.begin(), gx.end(), 0.0);
    std::fill(gy.begin(), gy.end(), 0.0);
    computegradient(data.data(), w, h, gx.data(), gy.data());
    edtaa3(data.data(), gx.data(), gy.data(), w, h, xdist, ydist, inside.data());
    for (double& d : inside)
        if (d < 0.0) d = 0.0;

    auto* out = static_cast<unsigned char*>(malloc(pixelAmount));
    if (!out) return nullptr;
    for (size_t i = 0; i < pixelAmount; ++i) {
        double value = 128.0 - 16.0 * (outside[i] - inside[i]);
        if (value < 0.0) value = 0.0;
        if (value > 255.0) value = 255.0;
        out[i] = static_cast<unsigned char>(value);
    }
    return out;
}

}  // namespace tern
