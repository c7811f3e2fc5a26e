// Second stage of SAT reading: the record table becomes OpenCASCADE shapes. Every reference followed is
// checked for its record type and every chain and ring is walked with a bound, so a hostile file ends in
// a message. The format needs no seam edges or p-curves; ShapeFix adds them.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <ElCLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <ShapeFix_Shape.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <cmath>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>
#include <map>

#include "outside/solid_modeller/sat_parser.h"

namespace sat {
namespace {

struct build_failure {
  std::string message;
  bool unsupported = false;
};

[[noreturn]] void fail(std::string message, bool unsupported = false) {
  throw build_failure{std::move(message), unsupported};
}

class builder {
 public:
  explicit builder(const parsed_file& file) : records_(file.records) {}

  std::vector<TopoDS_Shape> bodies(double units) {
    std::vector<TopoDS_Shape> result;
    // Top-level bodies come first in the file; a body reached from another record is not a new body.
    for (int i = 0; i < static_cast<int>(records_.size()) && records_[i].type == kind::body; ++i)
      result.push_back(body(i, units));
    if (result.empty()) fail("the file holds no body");
    return result;
  }

 private:
  const record& at(int index, kind expected, const record& from) const {
    if (index < 0 || index >= static_cast<int>(records_.size()))
      fail(from.name + ": missing " + kind_name(expected) + " reference");
    const record& r = records_[index];
    if (r.type != expected)
      fail(from.name + " refers to record " + std::to_string(index) + " (" + r.name + ") where a " +
               kind_name(expected) + " belongs",
           r.type == kind::other);
    return r;
  }

  // Follows a "next" chain from `first`; a chain longer than the file has records loops.
  template <typename Visit>
  void walk_chain(int first, kind k, const record& owner, Visit visit) const {
    std::size_t steps = 0;
    for (int i = first; i != -1; i = records_[i].ref[0]) {
      if (++steps > records_.size()) fail("looping chain of " + std::string(kind_name(k)) + " records");
      at(i, k, owner);
      visit(i);
    }
  }

  gp_Pnt point3(const record& r, int first) const { return gp_Pnt(r.num[first], r.num[first + 1], r.num[first + 2]); }
  gp_Dir dir3(const record& r, int first) const { return gp_Dir(r.num[first], r.num[first + 1], r.num[first + 2]); }
  gp_Vec vec3(const record& r, int first) const { return gp_Vec(r.num[first], r.num[first + 1], r.num[first + 2]); }

  TopoDS_Shape body(int index, double units) {
    const record& b = records_[index];
    if (b.ref[1] != -1) fail("wire bodies are not supported", true);
    const lump_set& lumps = lump_chain(b, units);
    gp_Trsf trsf;
    if (b.ref[2] != -1) {
      const record& t = at(b.ref[2], kind::transform, b);
      if (t.reflect) fail("reflecting transforms are not supported", true);
      trsf.SetValues(t.num[0] * t.num[12], t.num[3] * t.num[12], t.num[6] * t.num[12], t.num[9], t.num[1] * t.num[12],
                     t.num[4] * t.num[12], t.num[7] * t.num[12], t.num[10], t.num[2] * t.num[12], t.num[5] * t.num[12],
                     t.num[8] * t.num[12], t.num[11]);
    }
    // The lumps are already in millimetres: scaling the whole body by the units after its own transform moves
    // its translation by the same factor.
    if (units > 0 && units != 1.0) trsf.SetTranslationPart(gp_Vec(trsf.TranslationPart() * units));
    TopoDS_Shape shape = lumps.shape;
    // A rigid transform places the lumps without copying them, so that bodies sharing lumps share their
    // geometry; a scaling transform makes a copy.
    if (trsf.Form() != gp_Identity) {
      if (std::abs(trsf.ScaleFactor() - 1.0) <= 1e-12 && !trsf.IsNegative())
        shape = shape.Moved(TopLoc_Location(trsf));
      else
        shape = BRepBuilderAPI_Transform(shape, trsf, true).Shape();
    }
    if (lumps.solids == 1) {
      TopoDS_Iterator it(shape);
      if (it.More()) return it.Value();
    }
    return shape;
  }

  // The lumps of a chain as one repaired compound in millimetres, built and repaired once however many bodies
  // refer to the chain.
  struct lump_set {
    TopoDS_Shape shape;
    int solids = 0;
  };
  const lump_set& lump_chain(const record& b, double units) {
    if (auto found = lump_sets_.find(b.ref[0]); found != lump_sets_.end()) return found->second;
    BRep_Builder bb;
    TopoDS_Compound compound;
    bb.MakeCompound(compound);
    lump_set made;
    walk_chain(b.ref[0], kind::lump, b, [&](int lump_index) {
      bb.Add(compound, lump(lump_index));
      ++made.solids;
    });
    if (made.solids == 0) fail("body " + std::to_string(&b - records_.data()) + " has no lump");
    ShapeFix_Shape fix(compound);
    fix.SetPrecision(Precision::Confusion());
    fix.Perform();
    made.shape = fix.Shape();
    if (units > 0 && units != 1.0) {
      gp_Trsf scale;
      scale.SetScale(gp_Pnt(0, 0, 0), units);
      made.shape = BRepBuilderAPI_Transform(made.shape, scale, true).Shape();
    }
    return lump_sets_.emplace(b.ref[0], std::move(made)).first->second;
  }

  TopoDS_Shape lump(int index) {
    const record& l = records_[index];
    BRep_Builder bb;
    TopoDS_Solid solid;
    bb.MakeSolid(solid);
    int shells = 0;
    walk_chain(l.ref[1], kind::shell, l, [&](int shell_index) {
      bb.Add(solid, shell(shell_index));
      ++shells;
    });
    if (shells == 0) fail("lump " + std::to_string(index) + " has no shell");
    return solid;
  }

  TopoDS_Shell shell(int index) {
    const record& s = records_[index];
    if (s.ref[1] != -1) fail("subshells are not supported", true);
    if (s.ref[3] != -1) fail("wires in shells are not supported", true);
    BRep_Builder bb;
    TopoDS_Shell result;
    bb.MakeShell(result);
    int faces = 0;
    walk_chain(s.ref[2], kind::face, s, [&](int face_index) {
      bb.Add(result, face(face_index));
      ++faces;
    });
    if (faces == 0) fail("shell " + std::to_string(index) + " has no face");
    return result;
  }

  // The surface, and whether its normal points against the one the geometry library gives it.
  Handle(Geom_Surface) surface(const record& f, bool& flipped) const {
    flipped = false;
    if (f.ref[4] < 0 || f.ref[4] >= static_cast<int>(records_.size())) fail("face without a surface");
    const record& s = records_[f.ref[4]];
    switch (s.type) {
      case kind::plane: {
        const gp_Dir normal = dir3(s, 3);
        const gp_Vec u = vec3(s, 6);
        if (normal.IsParallel(gp_Dir(u), Precision::Angular())) fail("plane u direction along its normal");
        return new Geom_Plane(gp_Ax3(point3(s, 0), normal, gp_Dir(u)));
      }
      case kind::cone: {
        const gp_Vec major = vec3(s, 6);
        if (std::abs(s.num[9] - 1.0) > 1e-9) fail("elliptic cones are not supported", true);
        const gp_Dir axis = dir3(s, 3);
        if (axis.IsParallel(gp_Dir(major), Precision::Angular())) fail("cone major axis along its axis");
        const gp_Ax3 frame(point3(s, 0), axis, gp_Dir(major));
        const double sine = s.num[10], cosine = s.num[11];
        flipped = cosine < 0;
        if (std::abs(sine) < 1e-12) return new Geom_CylindricalSurface(frame, major.Magnitude());
        if (std::abs(cosine) < 1e-12) fail("planar cones are not supported", true);
        return new Geom_ConicalSurface(frame, std::atan(sine / cosine), major.Magnitude());
      }
      case kind::sphere: {
        const gp_Dir pole = dir3(s, 7);
        if (pole.IsParallel(dir3(s, 4), Precision::Angular())) fail("sphere u origin along its pole");
        return new Geom_SphericalSurface(gp_Ax3(point3(s, 0), pole, dir3(s, 4)), s.num[3]);
      }
      case kind::torus: {
        const gp_Dir normal = dir3(s, 3);
        if (normal.IsParallel(dir3(s, 8), Precision::Angular())) fail("torus u origin along its normal");
        return new Geom_ToroidalSurface(gp_Ax3(point3(s, 0), normal, dir3(s, 8)), s.num[6], s.num[7]);
      }
      default:
        fail("surface record " + std::to_string(f.ref[4]) + " (" + s.name + ") is not supported",
             s.type == kind::other || s.type == kind::attribute);
    }
  }

  TopoDS_Face face(int index) {
    const record& f = records_[index];
    bool flipped = false;
    Handle(Geom_Surface) surf = surface(f, flipped);
    const bool reversed = f.reversed != flipped;
    BRep_Builder bb;
    TopoDS_Face result;
    if (f.ref[1] == -1) {
      // A face without loops is the whole surface; only closed surfaces are bounded that way.
      if (!surf->IsKind(STANDARD_TYPE(Geom_SphericalSurface)) && !surf->IsKind(STANDARD_TYPE(Geom_ToroidalSurface)))
        fail("face " + std::to_string(index) + " has no loop on an unbounded surface");
      BRepBuilderAPI_MakeFace make(surf, Precision::Confusion());
      if (!make.IsDone()) fail("face " + std::to_string(index) + " cannot be built");
      result = make.Face();
    } else {
      bb.MakeFace(result, surf, Precision::Confusion());
      walk_chain(f.ref[1], kind::loop, f, [&](int loop_index) { bb.Add(result, loop(loop_index, reversed)); });
    }
    result.Orientation(reversed ? TopAbs_REVERSED : TopAbs_FORWARD);
    return result;
  }

  // The coedges of a loop form a ring through their "next" references.
  TopoDS_Wire loop(int index, bool face_reversed) {
    const record& l = records_[index];
    BRep_Builder bb;
    TopoDS_Wire wire;
    bb.MakeWire(wire);
    const int first = l.ref[1];
    std::size_t steps = 0;
    int current = first;
    do {
      if (++steps > records_.size()) fail("coedge ring of loop " + std::to_string(index) + " does not close");
      const record& c = at(current, kind::coedge, l);
      const TopoDS_Edge e = edge(c.ref[3], c);
      const bool backwards = c.reversed != face_reversed;
      bb.Add(wire, backwards ? TopoDS::Edge(e.Reversed()) : e);
      current = c.ref[0];
      if (current == -1) fail("coedge ring of loop " + std::to_string(index) + " is open");
    } while (current != first);
    wire.Closed(true);
    return wire;
  }

  TopoDS_Vertex vertex(int index, const record& from) {
    const record& v = at(index, kind::vertex, from);
    if (auto found = vertices_.find(index); found != vertices_.end()) return found->second;
    const record& p = at(v.ref[1], kind::point, v);
    TopoDS_Vertex made = BRepBuilderAPI_MakeVertex(point3(p, 0));
    vertices_.emplace(index, made);
    return made;
  }

  TopoDS_Edge edge(int index, const record& from) {
    const record& e = at(index, kind::edge, from);
    if (auto found = edges_.find(index); found != edges_.end()) return found->second;
    if (e.ref[0] == -1 || e.ref[1] == -1) fail("unbounded edges are not supported", true);
    const TopoDS_Vertex start = vertex(e.ref[0], e), end = vertex(e.ref[1], e);
    if (e.ref[3] < 0 || e.ref[3] >= static_cast<int>(records_.size())) fail("edge without a curve", true);
    const record& c = records_[e.ref[3]];
    Handle(Geom_Curve) curve;
    bool closed = false;
    if (c.type == kind::straight) {
      curve = new Geom_Line(point3(c, 0), dir3(c, 3));
    } else if (c.type == kind::ellipse) {
      const gp_Vec major = vec3(c, 6);
      const gp_Dir normal = dir3(c, 3);
      if (normal.IsParallel(gp_Dir(major), Precision::Angular())) fail("ellipse major axis along its normal");
      const gp_Ax2 frame(point3(c, 0), normal, gp_Dir(major));
      if (c.num[9] > 1.0 + 1e-12) fail("ellipse radius ratio above 1");
      if (std::abs(c.num[9] - 1.0) <= 1e-12)
        curve = new Geom_Circle(frame, major.Magnitude());
      else
        curve = new Geom_Ellipse(frame, major.Magnitude(), major.Magnitude() * c.num[9]);
      closed = true;
    } else {
      fail("curve record " + std::to_string(e.ref[3]) + " (" + c.name + ") is not supported",
           c.type == kind::other || c.type == kind::attribute);
    }
    if (e.reversed) curve = curve->Reversed();
    TopoDS_Edge made;
    if (closed && start.IsSame(end)) {
      double u = 0;
      const gp_Pnt p = BRep_Tool::Pnt(start);
      if (auto circle = Handle(Geom_Circle)::DownCast(curve))
        u = ElCLib::Parameter(circle->Circ(), p);
      else
        u = ElCLib::Parameter(Handle(Geom_Ellipse)::DownCast(curve)->Elips(), p);
      BRepBuilderAPI_MakeEdge make(curve, start, end, u, u + 2 * M_PI);
      if (!make.IsDone()) fail("edge " + std::to_string(index) + ": its vertex is off its curve");
      made = make.Edge();
    } else {
      BRepBuilderAPI_MakeEdge make(curve, start, end);
      if (!make.IsDone()) fail("edge " + std::to_string(index) + ": its vertices are off its curve");
      made = make.Edge();
    }
    edges_.emplace(index, made);
    return made;
  }

  const std::vector<record>& records_;
  std::map<int, TopoDS_Vertex> vertices_;
  std::map<int, TopoDS_Edge> edges_;
  std::map<int, lump_set> lump_sets_;  // by the first lump of the chain
};

}  // namespace

read_result read_sat(std::string_view text) {
  read_result result;
  parsed_file file;
  const parse_outcome parsed = parse_sat(text, file);
  if (!parsed.ok) {
    result.error = parsed.error;
    result.unsupported = parsed.unsupported;
    return result;
  }
  result.head = file.head;
  try {
    result.bodies = builder(file).bodies(file.head.units);
    result.ok = true;
  } catch (const build_failure& f) {
    result.error = f.message;
    result.unsupported = f.unsupported;
  } catch (const Standard_Failure& f) {
    result.error = std::string("geometry cannot be built: ") + f.GetMessageString();
  }
  return result;
}

}  // namespace sat
