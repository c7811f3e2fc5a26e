// Scanline filling by the even-odd rule and pattern lines clipped to the same region.
#include "outside/dxf/dxf_hatch_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <string>

namespace qndxf {
namespace {

// Fills one line of a pattern: base (x, y), offset (dx, dy) to the next parallel line, and dash
// lengths, where positive draws, negative leaves a gap and 0 makes a dot. An empty list means an
// unbroken line.
dxf_pattern_line family(double angle, double x, double y, double dx, double dy, std::vector<double> dashes = {}) {
  return {angle, {x, y, 0}, {dx, dy, 0}, std::move(dashes)};
}

// Pattern lines as pattern files give them: the offset to the next line in the line's own frame
// (along it, then across it), millimetres.
const std::map<std::string, std::vector<dxf_pattern_line>, std::less<>>& patterns() {
  // A second family's base is shifted along x, so its distance across the lines is that shift
  // times sin 45°: 4.490128 gives 3.175. ANSI32 therefore alternates gaps of 3.175 and 6.35 within
  // its 9.525 spacing. The table is built on the first call, and std::less<> lets it be searched
  // with a string_view.
  static const std::map<std::string, std::vector<dxf_pattern_line>, std::less<>> table = {
      {"ANSI31", {family(45, 0, 0, 0, 3.175)}},
      {"ANSI32", {family(45, 0, 0, 0, 9.525), family(45, 4.490128, 0, 0, 9.525)}},
      {"ANSI33", {family(45, 0, 0, 0, 6.35), family(45, 4.490128, 0, 0, 6.35, {3.175, -1.5875})}},
      {"ANSI34",
       {family(45, 0, 0, 0, 19.05), family(45, 4.490128, 0, 0, 19.05), family(45, 8.980256, 0, 0, 19.05),
        family(45, 13.470384, 0, 0, 19.05)}},
      {"ANSI35", {family(45, 0, 0, 0, 6.35), family(45, 4.490128, 0, 0, 6.35, {7.9375, -1.5875, 0, -1.5875})}},
      {"ANSI36", {family(45, 0, 0, 5.55625, 3.175, {7.9375, -1.5875, 0, -1.5875})}},
      {"ANSI37", {family(45, 0, 0, 0, 3.175), family(135, 0, 0, 0, 3.175)}},
      {"ANSI38", {family(45, 0, 0, 0, 3.175), family(135, 0, 0, 6.35, 3.175, {7.9375, -4.7625})}},
      {"LINE", {family(0, 0, 0, 0, 3.175)}},
      {"NET", {family(0, 0, 0, 0, 3.175), family(90, 0, 0, 0, 3.175)}},
      {"NET3", {family(0, 0, 0, 0, 3.175), family(60, 0, 0, 0, 3.175), family(120, 0, 0, 0, 3.175)}},
      {"DASH", {family(0, 0, 0, 3.175, 3.175, {3.175, -3.175})}},
      {"SQUARE", {family(0, 0, 0, 0, 3.175, {3.175, -3.175}), family(90, 0, 0, 0, 3.175, {3.175, -3.175})}},
      {"BRICK",
       {family(0, 0, 0, 0, 6.35), family(90, 0, 0, 6.35, 6.35, {6.35, -6.35}),
        family(90, 3.175, 0, 6.35, 6.35, {-6.35, 6.35})}},
  };
  return table;
}

dxf_vec rotate(dxf_vec v, double degrees) {
  const double r = degrees * std::numbers::pi / 180;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// A non-horizontal side of a loop, turned so that low.y < high.y. x_at divides by that difference,
// so horizontal sides must never become edges.
struct edge {
  dxf_vec low;   // smaller y
  dxf_vec high;  // larger y
  double x_at(double y) const { return low.x + (high.x - low.x) * (y - low.y) / (high.y - low.y); }
};

}  // namespace

// The name must already be in upper case, as the keys are. The pointer leads into the static table
// and stays valid; an unknown name gives null.
const std::vector<dxf_pattern_line>* standard_pattern(std::string_view upper_name) {
  auto it = patterns().find(upper_name);
  return it == patterns().end() ? nullptr : &it->second;
}

// Turns a pattern from its table form into drawing axes, the form pattern_dashes works with. The
// base turns by `angle` alone, but the offset is given in the line's own frame and turns by the
// line's full angle: ANSI31 at angle 0 and scale 1 has its offset (0, 3.175) turned by 45° to
// about (-2.245, 2.245).
std::vector<dxf_pattern_line> place_pattern(const std::vector<dxf_pattern_line>& pattern, double angle, double scale) {
  std::vector<dxf_pattern_line> placed;
  for (const dxf_pattern_line& line : pattern) {
    dxf_pattern_line p = line;
    p.angle = line.angle + angle;
    const dxf_vec base = rotate({line.base.x * scale, line.base.y * scale}, angle);
    const dxf_vec offset = rotate({line.offset.x * scale, line.offset.y * scale}, p.angle);
    p.base = {base.x, base.y, 0};
    p.offset = {offset.x, offset.y, 0};
    for (double& dash : p.dashes) dash *= scale;
    placed.push_back(std::move(p));
  }
  return placed;
}

// Cuts the region into horizontal strips at every distinct corner height, so that no edge begins
// or ends inside a strip, and pairs the edges crossing each strip from left to right. A square
// from 0 to 10 with a hole from 2 to 8 has strips 0-2, 2-8 and 8-10, giving 1, 2 and 1 trapezoids.
// `work` comes in as the allowance and goes out as the amount spent, 15 here; a point that is not
// finite or too much work gives an empty result.
std::vector<std::array<dxf_vec, 4>> even_odd_trapezoids(const std::vector<dxf_loop>& loops, std::size_t& work) {
  const std::size_t allowed = std::min(work, max_fill_work);
  work = 0;
  std::vector<edge> edges;
  std::vector<double> ys;
  for (const dxf_loop& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      const dxf_vec a = loop[i];
      const dxf_vec b = loop[(i + 1) % loop.size()];
      if (!is_finite(a) || !is_finite(b)) return {};
      ys.push_back(a.y);
      if (a.y != b.y) edges.push_back(a.y < b.y ? edge{a, b} : edge{b, a});
    }
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::sort(edges.begin(), edges.end(), [](const edge& a, const edge& b) { return a.low.y < b.low.y; });
  std::vector<std::array<dxf_vec, 4>> trapezoids;
  // Points into `edges`, which must not change from here on. Edges enter in order of their lower
  // end and leave once a strip starts at or above their upper end.
  std::vector<const edge*> active;
  std::size_t next = 0;
  struct crossing {
    double mid, bottom, top;
  };
  std::vector<crossing> crossings;
  work = edges.size();
  for (std::size_t s = 0; s + 1 < ys.size(); ++s) {
    const double y0 = ys[s];
    const double y1 = ys[s + 1];
    while (next < edges.size() && edges[next].low.y <= y0) active.push_back(&edges[next++]);
    std::erase_if(active, [y0](const edge* e) { return e->high.y <= y0; });
    work += active.size() + 1;
    if (work > allowed) return {};
    crossings.clear();
    // Edges that meet in a corner have the same x at the strip's border; halfway up they are
    // apart, so the order is taken there.
    const double ym = (y0 + y1) / 2;
    for (const edge* e : active)
      if (e->low.y <= y0 && e->high.y >= y1) crossings.push_back({e->x_at(ym), e->x_at(y0), e->x_at(y1)});
    std::sort(crossings.begin(), crossings.end(), [](const crossing& a, const crossing& b) { return a.mid < b.mid; });
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const crossing& l = crossings[i];
      const crossing& r = crossings[i + 1];
      trapezoids.push_back({dxf_vec{l.bottom, y0}, dxf_vec{r.bottom, y0}, dxf_vec{r.top, y1}, dxf_vec{l.top, y1}});
    }
  }
  return trapezoids;
}

// Draws each family of parallel lines by finding the line numbers k that can reach the region,
// cutting each line with the loops and walking the dashes along the inside spans. False means a
// limit was met, and `dashes` is then empty. `work` is the allowance on entry and the amount spent
// on return.
bool pattern_dashes(const std::vector<dxf_loop>& loops, const std::vector<dxf_pattern_line>& pattern,
                    std::size_t max_dashes, std::size_t& work, std::vector<dxf_dash>& dashes) {
  const double allowed = static_cast<double>(std::min(work, max_fill_work));
  dashes.clear();
  std::vector<double> hits;
  std::size_t edges = 0;
  for (const dxf_loop& loop : loops) edges += loop.size();
  double spent = 0;
  auto finish = [&](bool done) {
    // The cap also keeps the conversion to an integer in range when the last charge went over the
    // allowance.
    work = static_cast<std::size_t>(std::min(spent, allowed));
    if (!done) dashes.clear();
    return done;
  };
  for (const dxf_pattern_line& line : pattern) {
    const double radians = line.angle * std::numbers::pi / 180;
    const dxf_vec u{std::cos(radians), std::sin(radians)};
    const dxf_vec n{-u.y, u.x};
    const dxf_vec base{line.base.x, line.base.y};
    const dxf_vec offset{line.offset.x, line.offset.y};
    // Only the part of the offset across the lines separates them; the part along them shifts the
    // dashes from line to line. The sign depends on which side the offset points to.
    const double spacing = offset.x * n.x + offset.y * n.y;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const dxf_loop& loop : loops)
      for (dxf_vec p : loop) {
        lo = std::min(lo, p.x * n.x + p.y * n.y);
        hi = std::max(hi, p.x * n.x + p.y * n.y);
      }
    // Charged before the family can be skipped, since the scan for its extent has already visited
    // every corner.
    spent += static_cast<double>(edges);
    if (!(spent <= allowed)) return finish(false);
    if (!(hi >= lo) || !std::isfinite(spacing) || spacing == 0 || !std::isfinite(hi - lo)) continue;
    const double b = base.x * n.x + base.y * n.y;
    double k0 = std::ceil((lo - b) / spacing);
    double k1 = std::floor((hi - b) / spacing);
    // A negative spacing reverses the range. With lo 0.5, hi 2.5, b 0 and spacing -1, k0 is 0 and
    // k1 is -3; the swapped range -3 to 0 includes lines at 3 and 0, which miss the region and
    // yield no hits.
    if (k0 > k1) std::swap(k0, k1);
    if (!(k1 - k0 < static_cast<double>(max_dashes))) return finish(false);
    spent += (k1 - k0 + 1) * static_cast<double>(edges);
    if (!(spent <= allowed)) return finish(false);
    double period = 0;
    for (double dash : line.dashes) period += std::abs(dash);
    // A list of dots alone has period 0 and would never advance the walk, so it is drawn as an
    // unbroken line.
    const bool solid = line.dashes.empty() || !(period > 0) || !std::isfinite(period);
    const auto count = static_cast<std::size_t>(k1 - k0) + 1;
    for (std::size_t i = 0; i < count; ++i) {
      // Lines whose number no longer changes by one at this size (a pattern far from its base point)
      // would all fall onto one another: such a pattern cannot be drawn.
      const double k = k0 + static_cast<double>(i);
      if (i > 0 && !(k > k0 + static_cast<double>(i - 1))) return finish(false);
      const dxf_vec p{base.x + k * offset.x, base.y + k * offset.y};
      hits.clear();
      for (const dxf_loop& loop : loops) {
        for (std::size_t j = 0; j < loop.size(); ++j) {
          const dxf_vec a = loop[j];
          const dxf_vec c = loop[(j + 1) % loop.size()];
          const double sa = (a.x - p.x) * n.x + (a.y - p.y) * n.y;
          const double sc = (c.x - p.x) * n.x + (c.y - p.y) * n.y;
          // A corner exactly on the line counts as the non-negative side. A loop passing through
          // it is hit once, and one touching it is hit twice or not at all, so hits stay paired.
          // Differing sides also keep sa - sc from being zero.
          if ((sa < 0) == (sc < 0)) continue;
          const double f = sa / (sa - sc);
          const dxf_vec q{a.x + (c.x - a.x) * f, a.y + (c.y - a.y) * f};
          hits.push_back((q.x - p.x) * u.x + (q.y - p.y) * u.y);
        }
      }
      std::sort(hits.begin(), hits.end());
      auto at = [&](double t) { return dxf_vec{p.x + u.x * t, p.y + u.y * t}; };
      for (std::size_t h = 0; h + 1 < hits.size(); h += 2) {
        const double t0 = hits[h];
        const double t1 = hits[h + 1];
        if (solid) {
          dashes.push_back({at(t0), at(t1)});
        } else {
          // Estimates the walk before it starts: a span of 12.7 with dashes {3.175, -3.175} has
          // period 6.35 and costs 2 * 2 + 1 = 5 steps.
          const double steps = (t1 - t0) / period * static_cast<double>(line.dashes.size()) + 1;
          if (!(steps < static_cast<double>(max_dashes))) return finish(false);
          spent += steps;
          if (!(spent <= allowed)) return finish(false);
          // Periods are counted from the line's own point p, not from the region's border, so
          // dashes keep their phase across separate spans. With t0 = 8 and period 6.35 the walk
          // starts at 6.35, and a first dash of 3.175 is clipped to 8-9.525.
          double position = std::floor(t0 / period) * period;
          for (std::size_t d = 0; position < t1; d = (d + 1) % line.dashes.size()) {
            const double length = line.dashes[d];
            const double end = position + std::abs(length);
            // A dash that no longer moves the walk on (far from where the pattern line starts, a dash
            // is below the resolution of the position) would hold the walk at one place for ever.
            if (length != 0 && !(end > position)) return finish(false);
            if (length > 0 && end > t0) dashes.push_back({at(std::max(position, t0)), at(std::min(end, t1))});
            // A dot is handed on as a dash whose two ends coincide.
            if (length == 0 && position >= t0) dashes.push_back({at(position), at(position)});
            position = end;
            if (dashes.size() >= max_dashes) break;
          }
        }
        // Reaching the limit already counts as failure, so a successful result holds fewer than
        // max_dashes.
        if (dashes.size() >= max_dashes) return finish(false);
      }
    }
  }
  return finish(true);
}

}  // namespace qndxf
