// NURBS evaluation by de Boor's algorithm in homogeneous coordinates, adaptive flattening, natural
// cubic interpolation through fit points, and ellipse flattening.
#include "outside/dxf/dxf_curves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qndxf {
namespace {

struct weighted {
  double x = 0, y = 0, w = 1;
};

// Degrees above this are taken as this (no drawing needs more).
constexpr int max_degree = 10;

class nurbs {
 public:
  nurbs(int degree, std::vector<double> knots, std::vector<weighted> points)
      : degree_(degree), knots_(std::move(knots)), points_(std::move(points)) {}

  double first() const { return knots_[static_cast<std::size_t>(degree_)]; }
  double last() const { return knots_[points_.size()]; }

  dxf_vec at(double t) const {
    const std::size_t p = static_cast<std::size_t>(degree_);
    // The span k with knots[k] <= t < knots[k + 1], within [p, n - 1].
    std::size_t k = static_cast<std::size_t>(std::upper_bound(knots_.begin(), knots_.end(), t) - knots_.begin());
    k = std::clamp<std::size_t>(k == 0 ? 0 : k - 1, p, points_.size() - 1);
    // Set before use (no initial values): the curve is evaluated at every point it is flattened to.
    struct {
      double x, y, w;
    } d[max_degree + 1];
    for (std::size_t j = 0; j <= p; ++j) {
      const weighted& c = points_[k - p + j];
      d[j] = {c.x * c.w, c.y * c.w, c.w};
    }
    for (std::size_t r = 1; r <= p; ++r) {
      for (std::size_t j = p; j >= r; --j) {
        const double left = knots_[j + k - p];
        const double right = knots_[j + 1 + k - r];
        const double alpha = right > left ? (t - left) / (right - left) : 0;
        d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x, (1 - alpha) * d[j - 1].y + alpha * d[j].y,
                (1 - alpha) * d[j - 1].w + alpha * d[j].w};
      }
    }
    const auto& r = d[p];
    return r.w != 0 ? dxf_vec{r.x / r.w, r.y / r.w} : dxf_vec{r.x, r.y};
  }

  // The distinct knot values over the curve's domain: the curve is smooth between them.
  std::vector<double> breaks() const {
    std::vector<double> values;
    for (std::size_t i = static_cast<std::size_t>(degree_); i <= points_.size(); ++i)
      if (values.empty() || knots_[i] > values.back()) values.push_back(knots_[i]);
    return values;
  }

 private:
  int degree_;
  std::vector<double> knots_;
  std::vector<weighted> points_;
};

// A chord on the device, its length worked out once for the distances of several points from it.
class chord {
 public:
  chord(dxf_vec a, dxf_vec b) : a_(a), dx_(b.x - a.x), dy_(b.y - a.y), length_(std::hypot(dx_, dy_)) {}
  double distance(dxf_vec p) const {
    if (length_ == 0) return std::hypot(p.x - a_.x, p.y - a_.y);
    return std::abs((p.x - a_.x) * dy_ - (p.y - a_.y) * dx_) / length_;
  }

 private:
  dxf_vec a_;
  double dx_, dy_, length_;
};

// A point of the curve with where it lies on the device, so that each point is mapped once.
struct curve_point {
  dxf_vec at;
  dxf_vec device;
};

// Adds the points of f over (t0, t1], splitting until the curve stays within the error of its chords
// (checked at a third and two thirds, so that an S-bend is not taken for straight).
template <typename F>
void subdivide(const F& f, double t0, curve_point p0, double t1, curve_point p1, const dxf_matrix& to_device,
               double chord_error, int depth, std::vector<dxf_vec>& out) {
  if (out.size() >= max_curve_points) return;
  const double ta = t0 + (t1 - t0) / 3;
  const double tb = t0 + (t1 - t0) * 2 / 3;
  const dxf_vec a = f(ta);
  const dxf_vec b = f(tb);
  const chord piece(p0.device, p1.device);
  const double error = std::max(piece.distance(to_device.apply(a)), piece.distance(to_device.apply(b)));
  if (depth >= 16 || !(error > chord_error)) {
    out.push_back(p1.at);
    return;
  }
  const double tm = (t0 + t1) / 2;
  const dxf_vec m = f(tm);
  const curve_point middle{m, to_device.apply(m)};
  subdivide(f, t0, p0, tm, middle, to_device, chord_error, depth + 1, out);
  subdivide(f, tm, middle, t1, p1, to_device, chord_error, depth + 1, out);
}

template <typename F>
std::vector<dxf_vec> flatten(const F& f, const std::vector<double>& breaks, const dxf_matrix& to_device,
                             double chord_error) {
  std::vector<dxf_vec> out;
  if (breaks.size() < 2) return out;
  // Room for the points of a curve of a few pieces, without growing the list point by point.
  out.reserve(std::min<std::size_t>(max_curve_points, 16 * breaks.size()));
  chord_error = chord_error > 0 ? chord_error : 0.25;
  const dxf_vec first = f(breaks.front());
  curve_point previous{first, to_device.apply(first)};
  out.push_back(first);
  for (std::size_t i = 1; i < breaks.size(); ++i) {
    // Each smooth piece starts from a few parts, so that a loop within one piece is seen.
    constexpr int parts = 4;
    for (int j = 1; j <= parts; ++j) {
      const double t0 = breaks[i - 1] + (breaks[i] - breaks[i - 1]) * (j - 1) / parts;
      const double t1 = breaks[i - 1] + (breaks[i] - breaks[i - 1]) * j / parts;
      const dxf_vec next = f(t1);
      const curve_point end{next, to_device.apply(next)};
      subdivide(f, t0, previous, t1, end, to_device, chord_error, 0, out);
      previous = end;
    }
  }
  return out;
}

std::vector<double> uniform_knots(std::size_t count, int degree, bool clamped) {
  std::vector<double> knots;
  const std::size_t order = static_cast<std::size_t>(degree) + 1;
  for (std::size_t i = 0; i < count + order; ++i) {
    if (clamped)
      knots.push_back(static_cast<double>(std::clamp(i, order - 1, count) - (order - 1)));
    else
      knots.push_back(static_cast<double>(i));
  }
  return knots;
}

// A natural cubic through the points, parameterized by chord length, one coordinate at a time.
std::vector<dxf_vec> through_fit_points(const std::vector<dxf_point>& fit, const dxf_matrix& to_device,
                                        double chord_error) {
  const std::size_t n = fit.size();
  std::vector<double> t(n, 0);
  for (std::size_t i = 1; i < n; ++i) t[i] = t[i - 1] + std::hypot(fit[i].x - fit[i - 1].x, fit[i].y - fit[i - 1].y);
  std::vector<double> knots{t.front()};
  for (std::size_t i = 1; i < n; ++i)
    if (t[i] > knots.back()) knots.push_back(t[i]);
  if (knots.size() < 2 || knots.size() != n) {
    std::vector<dxf_vec> points;
    for (const dxf_point& p : fit) points.push_back({p.x, p.y});
    return points;
  }
  // Second derivatives of a natural spline: a tridiagonal system solved by the Thomas algorithm.
  auto second_derivatives = [&](auto coordinate) {
    std::vector<double> m(n, 0), c(n, 0), d(n, 0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const double h0 = t[i] - t[i - 1];
      const double h1 = t[i + 1] - t[i];
      const double rhs =
          6 * ((coordinate(fit[i + 1]) - coordinate(fit[i])) / h1 - (coordinate(fit[i]) - coordinate(fit[i - 1])) / h0);
      const double diagonal = 2 * (h0 + h1) - h0 * c[i - 1];
      c[i] = h1 / diagonal;
      d[i] = (rhs - h0 * d[i - 1]) / diagonal;
    }
    for (std::size_t i = n - 1; i-- > 1;) m[i] = d[i] - c[i] * m[i + 1];
    return m;
  };
  const std::vector<double> mx = second_derivatives([](const dxf_point& p) { return p.x; });
  const std::vector<double> my = second_derivatives([](const dxf_point& p) { return p.y; });
  auto at = [&](double s) {
    std::size_t i = static_cast<std::size_t>(std::upper_bound(t.begin(), t.end(), s) - t.begin());
    i = std::clamp<std::size_t>(i == 0 ? 0 : i - 1, 0, n - 2);
    const double h = t[i + 1] - t[i];
    const double a = (t[i + 1] - s) / h;
    const double b = (s - t[i]) / h;
    auto value = [&](double v0, double v1, double m0, double m1) {
      return a * v0 + b * v1 + ((a * a * a - a) * m0 + (b * b * b - b) * m1) * h * h / 6;
    };
    return dxf_vec{value(fit[i].x, fit[i + 1].x, mx[i], mx[i + 1]), value(fit[i].y, fit[i + 1].y, my[i], my[i + 1])};
  };
  return flatten(at, t, to_device, chord_error);
}

}  // namespace

std::vector<dxf_vec> flatten_spline(const dxf_spline& spline, const dxf_matrix& to_device, double chord_error) {
  const int degree = std::clamp(spline.degree, 1, max_degree);
  const std::size_t order = static_cast<std::size_t>(degree) + 1;
  if (spline.control_points.empty()) {
    if (spline.fit_points.size() < 2) return {};
    return through_fit_points(spline.fit_points, to_device, chord_error);
  }
  std::vector<weighted> points;
  points.reserve(spline.control_points.size() + order);
  const bool weights_fit = spline.weights.size() == spline.control_points.size();
  for (std::size_t i = 0; i < spline.control_points.size(); ++i) {
    const double w = weights_fit && spline.weights[i] > 0 && std::isfinite(spline.weights[i]) ? spline.weights[i] : 1;
    points.push_back({spline.control_points[i].x, spline.control_points[i].y, w});
  }
  if (points.size() < order) {
    // Too few points for the degree: the control polygon is the best there is.
    std::vector<dxf_vec> polygon;
    for (const weighted& p : points) polygon.push_back({p.x, p.y});
    return polygon.size() >= 2 ? polygon : std::vector<dxf_vec>{};
  }
  std::vector<double> knots = spline.knots;
  bool knots_fit = knots.size() == points.size() + order;
  for (std::size_t i = 1; knots_fit && i < knots.size(); ++i)
    knots_fit = std::isfinite(knots[i]) && knots[i] >= knots[i - 1];
  if (knots_fit && !(knots[points.size()] > knots[order - 1])) knots_fit = false;
  if (!knots_fit) {
    const bool closed = (spline.flags & 1) != 0;
    if (closed) {
      // A closed curve: the first points wrap round after the last, over uniform knots.
      for (std::size_t i = 0; i + 1 < order; ++i) points.push_back(points[i]);
    }
    knots = uniform_knots(points.size(), degree, !closed);
  }
  const nurbs curve(degree, std::move(knots), std::move(points));
  return flatten([&](double t) { return curve.at(t); }, curve.breaks(), to_device, chord_error);
}

std::vector<dxf_vec> flatten_ellipse(dxf_vec center, dxf_vec major, dxf_vec minor, double start, double sweep,
                                     const dxf_matrix& to_device, double chord_error) {
  const dxf_matrix frame{major.x, major.y, minor.x, minor.y, center.x, center.y};
  const std::size_t chords = arc_chords((to_device * frame).max_stretch(), sweep, chord_error);
  std::vector<dxf_vec> points;
  points.reserve(chords + 1);
  for (std::size_t i = 0; i <= chords; ++i) {
    const double t = start + sweep * static_cast<double>(i) / static_cast<double>(chords);
    points.push_back(frame.apply({std::cos(t), std::sin(t)}));
  }
  return points;
}

}  // namespace qndxf
