// Multi-start stochastic hill climbing on a soft minimum of the pairwise distances.
#include "palette_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "normal_rng.h"

namespace artgen {

namespace {

// The search runs independent climbs from random or anchored starts, each moving one colour at a
// time and keeping the move only if a soft minimum over all pair distances rises. A pair's
// distance is its worst case over the four kinds of vision. The climb with the largest true
// minimum wins, and its colours are then ordered so that early ones stay far apart.
struct Candidate {
  std::vector<Rgb> colours;
  double score = -1.0;
};

bool Feasible(const Rgb& c, size_t slot, const PaletteSearchOptions& opt) {
  for (double v : c)
    if (v < 0.0 || v > 1.0) return false;
  const Lab lab = SrgbToLab(c);
  if (lab.L < opt.minL || lab.L > opt.maxL || LabChroma(lab) < opt.minChroma) return false;
  // Slots past the anchors are free; the size test must come first because it guards the index.
  return slot >= opt.anchors.size() || Ciede2000(lab, SrgbToLab(opt.anchors[slot])) <= opt.anchorRadius;
}

using Labs = std::array<Lab, 4>;
Labs AllLabs(const Rgb& c) {
  Labs out;
  for (size_t v = 0; v < 4; ++v) out[v] = SrgbToLab(SimulateVision(kAllVisions[v], c));
  return out;
}

// Normal vision is scaled down by its weight, so it has to be that much larger to bind.
double PairMin(const Labs& x, const Labs& y, double normalWeight) {
  double m = Ciede2000(x[0], y[0]) / normalWeight;
  for (size_t v = 1; v < 4; ++v) m = std::min(m, Ciede2000(x[v], y[v]));
  return m;
}

// Soft minimum: smooth so small moves of any colour change the score.
double SoftMin(const std::vector<double>& d, double beta) {
  // Taking lo out of the exponent keeps the sum at 1 or more, so the log stays finite for large
  // distances. Distances {10, 10} with beta 2 give 10 - ln(2)/2, about 9.65. The list must not be
  // empty, so a palette needs at least two colours.
  double lo = *std::min_element(d.begin(), d.end());
  double s = 0.0;
  for (double x : d) s += std::exp(-beta * (x - lo));
  return lo - std::log(s) / beta;
}

Candidate Climb(const PaletteSearchOptions& opt, uint64_t seed) {
  NormalRng rng(seed);
  const size_t n = static_cast<size_t>(opt.count);
  std::vector<Rgb> c(n);
  for (size_t i = 0; i < n; ++i) {
    if (i < opt.anchors.size()) {
      // Walk outward from the anchor: uniform draws rarely land inside its small window.
      c[i] = opt.anchors[i];
      // The anchor itself is tried first. Each retry restarts from the anchor, not from the last
      // draw, while the spread grows 2% up to 0.3.
      for (double sigma = 0.01; !Feasible(c[i], i, opt); sigma = std::min(0.3, sigma * 1.02)) {
        c[i] = opt.anchors[i];
        for (double& v : c[i]) v = std::clamp(v + sigma * rng.Normal(), 0.0, 1.0);
      }
    } else {
      do c[i] = {rng.Uniform(), rng.Uniform(), rng.Uniform()};
      while (!Feasible(c[i], i, opt));
    }
  }
  std::vector<Labs> labs(n);
  for (size_t i = 0; i < n; ++i) labs[i] = AllLabs(c[i]);
  // The diagonal keeps this huge value so the closest-pair scan below can't pick a colour paired
  // with itself.
  std::vector<double> d(n * n, 1e9);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) d[i * n + j] = d[j * n + i] = PairMin(labs[i], labs[j], opt.normalWeight);

  auto flat = [&](const std::vector<double>& m) {
    std::vector<double> f;
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 1; j < n; ++j) f.push_back(m[i * n + j]);
    return f;
  };
  const double beta = 2.0;
  double cur = SoftMin(flat(d), beta);
  std::vector<double> trial = d;
  for (int it = 0; it < opt.iterations; ++it) {
    const double t = static_cast<double>(it) / opt.iterations;
    // Step size decays geometrically from 0.12 towards 0.0024, passing about 0.017 halfway: wide
    // exploration first, fine adjustment last.
    const double sigma = 0.12 * std::pow(0.02, t);
    // Half the moves go to a colour in the closest pair: that is what limits the score.
    size_t k;
    if (it % 2 == 0) {
      size_t bi = 0;
      for (size_t i = 1; i < n * n; ++i)
        if (d[i] < d[bi]) bi = i;
      // The flat index unpacks to row and column: with n = 7, entry 17 is the pair 2 and 3. A
      // random bit picks which of the two moves.
      k = (rng.Next() & 1) ? bi / n : bi % n;
    } else {
      k = static_cast<size_t>(rng.Int(0, static_cast<int>(n) - 1));
    }
    Rgb moved = c[k];
    for (double& v : moved) v += sigma * rng.Normal();
    // A rejected move still uses up an iteration, so the loop always ends.
    if (!Feasible(moved, k, opt)) continue;
    const Labs ml = AllLabs(moved);
    trial = d;
    // Only row and column k change, so the other pairs keep their stored distances.
    for (size_t j = 0; j < n; ++j)
      if (j != k) trial[k * n + j] = trial[j * n + k] = PairMin(ml, labs[j], opt.normalWeight);
    const double s = SoftMin(flat(trial), beta);
    if (s > cur) {
      cur = s;
      c[k] = moved;
      labs[k] = ml;
      d.swap(trial);
    }
  }
  // The returned score is the hard minimum, not the soft one used for climbing, so restarts
  // compare on their actual closest pair.
  Candidate out{c, std::numeric_limits<double>::max()};
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) out.score = std::min(out.score, d[i * n + j]);
  return out;
}

}  // namespace

// Looks at one kind of vision, unweighted, among the first prefix colours; fewer than two leave
// the maximum double.
double MinDistance(const std::vector<Rgb>& colours, Vision v, size_t prefix) {
  double m = std::numeric_limits<double>::max();
  prefix = std::min(prefix, colours.size());
  for (size_t i = 0; i < prefix; ++i)
    for (size_t j = i + 1; j < prefix; ++j)
      m = std::min(m, Ciede2000(SrgbToLab(SimulateVision(v, colours[i])), SrgbToLab(SimulateVision(v, colours[j]))));
  return m;
}

std::vector<Rgb> SearchPalette(const PaletteSearchOptions& opt) {
  std::vector<Candidate> results(static_cast<size_t>(opt.restarts));
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w)
    pool.emplace_back([&, w] {
      // Each worker strides through its own slots, so no lock is needed. Seeding by restart index,
      // not by worker, keeps results independent of the core count.
      for (size_t r = w; r < results.size(); r += workers)
        results[r] = Climb(opt, base::Mix64(opt.seed * 1000003ULL + r));
    });
  for (auto& th : pool) th.join();
  // Ties resolve to the lowest restart index, so the answer does not depend on thread timing.
  size_t best = 0;
  for (size_t r = 1; r < results.size(); ++r)
    if (results[r].score > results[best].score) best = r;
  return OrderPalette(results[best].colours, opt.anchors.size(), opt.normalWeight);
}

// Anchored colours keep their places; the rest follow greedily, each time the one whose nearest
// chosen colour is farthest away.
std::vector<Rgb> OrderPalette(std::vector<Rgb> colours, size_t anchored, double normalWeight) {
  anchored = std::min(anchored, colours.size());
  std::vector<Rgb> out(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(anchored));
  colours.erase(colours.begin(), colours.begin() + static_cast<std::ptrdiff_t>(anchored));
  // Without anchors the first colour seeds the list, as distances need something to be measured
  // against.
  if (out.empty() && !colours.empty()) {
    out.push_back(colours.front());
    colours.erase(colours.begin());
  }
  while (!colours.empty()) {
    size_t best = 0;
    double bestD = -1.0;
    for (size_t i = 0; i < colours.size(); ++i) {
      double m = std::numeric_limits<double>::max();
      for (const Rgb& o : out) m = std::min(m, PairMin(AllLabs(colours[i]), AllLabs(o), normalWeight));
      if (m > bestD) bestD = m, best = i;
    }
    out.push_back(colours[best]);
    colours.erase(colours.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return out;
}

std::vector<Rgb> ClassicAnchors() {
  auto hex = [](unsigned v) { return Rgb{((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; };
  return {hex(0xFF3B30), hex(0x3A7BFF), hex(0x2ECC40), hex(0xFFDC00), hex(0xFF8A00), hex(0x00D5FF), hex(0xFF3CD0)};
}

}  // namespace artgen
