// STL, OBJ with its material file, DXF 3D faces and the scene document.
#include "outside/kernel_library/core/mesh_writers.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/drawing/geometry_check.h"
#include "platform/replace_file.h"
#include "platform/write_failure.h"

namespace qnlab::qnapi {
namespace {

int segments_option(const option_map& options) { return option_int(options, "SEGMENTS_PER_PI", 18, 4, 128); }
int decimals_option(const option_map& options) { return option_int(options, "DECIMAL_PLACES", 3, 3, 10); }

bool write_bytes(const std::filesystem::path& target, const std::string& bytes) {
  return platform::replace_file(target, bytes, platform::new_file_mode());
}

std::array<double, 3> vertex(const qnGeomMesh& mesh, std::int32_t index) {
  const auto i = static_cast<std::size_t>(index) * 3;
  return {mesh.vertices[i], mesh.vertices[i + 1], mesh.vertices[i + 2]};
}

bool valid_triangle(const qnGeomMesh& mesh, std::size_t t) {
  const auto count = static_cast<std::int32_t>(mesh.vertices.size() / 3);
  for (int k = 0; k < 3; ++k) {
    if (mesh.triangles[t + k] < 0 || mesh.triangles[t + k] >= count) return false;
  }
  return true;
}

// The most decimals a mesh's corners are written with: a corner within the geometry check's reach still
// comes out as a whole number of units of the last decimal that fits 64 bits.
constexpr int kMostDecimals = 10;

// A coordinate as written with that many decimals, in units of its last decimal: what a reader gets.
std::int64_t written_units(double value, int decimals) {
  std::int64_t units = 0;
  const std::string text = number_text(value, decimals);
  for (char c : text) {
    if (c >= '0' && c <= '9') units = units * 10 + (c - '0');
  }
  return text[0] == '-' ? -units : units;
}

// Which triangles of the mesh, once their corners are written with that many decimals, still have an area
// and face the way they do unwritten: a rounded facet of a small curve can fold over instead of going flat.
std::vector<bool> kept_when_written(const qnGeomMesh& mesh, int decimals) {
  std::vector<std::int64_t> units(mesh.vertices.size());
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = written_units(mesh.vertices[i], decimals);
  std::vector<bool> kept(mesh.triangles.size() / 3, false);
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    if (!valid_triangle(mesh, t)) continue;
    std::size_t first[3];
    for (int k = 0; k < 3; ++k) first[k] = static_cast<std::size_t>(mesh.triangles[t + k]) * 3;
    // Differences of corners within 10 km at ten decimals need 58 bits, their products 116.
    __int128 u[3], v[3];
    double a[3], b[3];
    for (std::size_t axis = 0; axis < 3; ++axis) {
      u[axis] = static_cast<__int128>(units[first[1] + axis]) - units[first[0] + axis];
      v[axis] = static_cast<__int128>(units[first[2] + axis]) - units[first[0] + axis];
      a[axis] = mesh.vertices[first[1] + axis] - mesh.vertices[first[0] + axis];
      b[axis] = mesh.vertices[first[2] + axis] - mesh.vertices[first[0] + axis];
    }
    const __int128 written[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double meant[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    double facing = 0;
    for (int axis = 0; axis < 3; ++axis) facing += static_cast<double>(written[axis]) * meant[axis];
    kept[t / 3] = facing > 0;
  }
  return kept;
}

// The decimals the mesh's corners are written with: the caller's, or more where that few would flatten or
// fold facets (a small part, or fine segments, lose their end faces at three decimals): the fewest that keep
// every facet kept at the most decimals. A mesh reaching beyond the geometry check keeps the caller's.
int mesh_decimals(const qnGeomMesh& mesh, int least) {
  if (least >= kMostDecimals) return least;
  for (double c : mesh.vertices) {
    if (!(std::fabs(c) <= drawing::kMaxWritableCoordinate)) return least;
  }
  const std::vector<bool> finest = kept_when_written(mesh, kMostDecimals);
  for (int decimals = least; decimals < kMostDecimals; ++decimals) {
    const std::vector<bool> kept = kept_when_written(mesh, decimals);
    bool keeps_all = true;
    for (std::size_t t = 0; t < kept.size() && keeps_all; ++t) keeps_all = kept[t] || !finest[t];
    if (keeps_all) return decimals;
  }
  return kMostDecimals;
}

std::array<double, 3> unit_normal(const std::array<double, 3>& a, const std::array<double, 3>& b,
                                  const std::array<double, 3>& c) {
  const double ux = b[0] - a[0], uy = b[1] - a[1], uz = b[2] - a[2];
  const double vx = c[0] - a[0], vy = c[1] - a[1], vz = c[2] - a[2];
  std::array<double, 3> n = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len > 0) {
    for (double& x : n) x /= len;
  }
  return n;
}

void append_le32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void append_float(std::string& out, double value) {
  const auto f = static_cast<float>(value);
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  append_le32(out, bits);
}

std::string ascii_name(const std::string& name) {
  std::string out;
  for (char c : name) out += (c > ' ' && c < 127) ? c : '_';
  return out.empty() ? std::string("part") : out;
}

// R12 layer names: letters, digits, "$", "-" and "_", upper case; made unique with a number.
std::string layer_name(const std::string& name, std::set<std::string>& used) {
  std::string base;
  for (char c : name) {
    if ((c >= 'a' && c <= 'z')) c = static_cast<char>(c - 'a' + 'A');
    const bool fits = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '_';
    base += fits ? c : '_';
  }
  if (base.empty()) base = "FEATURE";
  base = base.substr(0, 31);
  std::string candidate = base;
  for (int n = 2; used.count(candidate) != 0; ++n) candidate = base.substr(0, 26) + "_" + std::to_string(n);
  used.insert(candidate);
  return candidate;
}

}  // namespace

std::vector<scene_mesh> collect_scene_meshes(const qnGeomScene& scene, int segments_per_pi) {
  std::vector<scene_mesh> meshes;
  qnGeomProductList* products = const_cast<qnGeomScene&>(scene).get_product_list();
  for (std::int32_t i = 0; products != nullptr && i < products->size(); ++i) {
    auto* part = geom_cast<qnGeomPart>(products->get_product(i));
    if (part == nullptr) continue;
    qnGeomSceneEntriesList& geometry = part->get_geometry();
    for (std::int32_t k = 0; k < geometry.size(); ++k) {
      const auto* entry = geom_cast<qnGeomEntry3D>(geometry.get_item(k));
      if (entry == nullptr) continue;
      const qnGeomFeature& feature = entry->get_feature();
      scene_mesh item;
      item.color = feature.color;
      item.transparency = feature.transparency;
      if (feature.kind != qnGeomFeatureKind::none) {
        item.name = to_utf8(feature.name);
        item.mesh = tessellate_feature(feature, segments_per_pi);
      } else {
        item.mesh.vertices = entry->vertices;
        item.mesh.triangles = entry->triangles;
      }
      if (item.name.empty()) item.name = part->get_identifier();
      if (item.mesh.triangles.empty()) continue;
      meshes.push_back(std::move(item));
    }
  }
  return meshes;
}

// Calls visit(a, b, c) for every triangle of the mesh, its corners in turn.
template <class Visit>
void for_each_triangle(const qnGeomMesh& mesh, Visit visit) {
  for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    if (!valid_triangle(mesh, t)) continue;
    visit(vertex(mesh, mesh.triangles[t]), vertex(mesh, mesh.triangles[t + 1]), vertex(mesh, mesh.triangles[t + 2]));
  }
}

bool write_stl(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target) {
  const auto meshes = collect_scene_meshes(scene, segments_option(options));
  using point = std::array<double, 3>;
  std::string out;
  if (option_switch(options, "ASCII_OUTPUT", true)) {
    out += "solid scene\n";
    for (const auto& item : meshes) {
      const int decimals = mesh_decimals(item.mesh, decimals_option(options));
      for_each_triangle(item.mesh, [&](const point& a, const point& b, const point& c) {
        const auto n = unit_normal(a, b, c);
        out += "  facet normal " + number_text(n[0], 6) + " " + number_text(n[1], 6) + " " + number_text(n[2], 6) +
               "\n    outer loop\n";
        for (const point* v : {&a, &b, &c}) {
          out += "      vertex " + number_text((*v)[0], decimals) + " " + number_text((*v)[1], decimals) + " " +
                 number_text((*v)[2], decimals) + "\n";
        }
        out += "    endloop\n  endfacet\n";
      });
    }
    out += "endsolid scene\n";
  } else {
    std::string header = "binary STL";
    header.resize(80, ' ');
    out += header;
    std::string facets;
    std::uint32_t count = 0;
    for (const auto& item : meshes) {
      for_each_triangle(item.mesh, [&](const point& a, const point& b, const point& c) {
        for (double x : unit_normal(a, b, c)) append_float(facets, x);
        for (const point* v : {&a, &b, &c}) {
          for (double x : *v) append_float(facets, x);
        }
        facets += std::string(2, '\0');
        ++count;
      });
    }
    append_le32(out, count);
    out += facets;
  }
  return write_bytes(target, out);
}

bool write_obj(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target) {
  const auto meshes = collect_scene_meshes(scene, segments_option(options));
  std::filesystem::path real_target = option_text(options, "TARGETFILE");
  if (real_target.empty()) real_target = target;
  std::filesystem::path material_file = real_target;
  material_file.replace_extension(".mtl");

  std::map<std::pair<std::int32_t, double>, std::string> materials;
  std::string mtl;
  std::string obj = "# Wavefront OBJ\nmtllib " + material_file.filename().string() + "\n";
  std::size_t first_vertex = 1;
  for (const auto& item : meshes) {
    const auto key = std::make_pair(item.color, item.transparency);
    auto found = materials.find(key);
    if (found == materials.end()) {
      const std::string name = "material_" + std::to_string(materials.size() + 1);
      found = materials.emplace(key, name).first;
      const double r = (item.color & 0xFF) / 255.0, g = ((item.color >> 8) & 0xFF) / 255.0,
                   b = ((item.color >> 16) & 0xFF) / 255.0;
      mtl += "newmtl " + name + "\nKa 0 0 0\nKd " + number_text(r, 4) + " " + number_text(g, 4) + " " +
             number_text(b, 4) + "\nd " + number_text(1 - item.transparency, 4) + "\nillum 1\n\n";
    }
    obj += "o " + ascii_name(item.name) + "\nusemtl " + found->second + "\n";
    const auto& mesh = item.mesh;
    const int decimals = mesh_decimals(mesh, decimals_option(options));
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
      obj += "v " + number_text(mesh.vertices[i], decimals) + " " + number_text(mesh.vertices[i + 1], decimals) + " " +
             number_text(mesh.vertices[i + 2], decimals) + "\n";
    }
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
      if (!valid_triangle(mesh, t)) continue;
      obj += "f " + std::to_string(first_vertex + mesh.triangles[t]) + " " +
             std::to_string(first_vertex + mesh.triangles[t + 1]) + " " +
             std::to_string(first_vertex + mesh.triangles[t + 2]) + "\n";
    }
    first_vertex += mesh.vertices.size() / 3;
  }
  // The material file goes beside the real target, complete before the .obj that names it is renamed into
  // place; it replaces a file of that name as the .obj does (a link there replaced, never followed, and
  // nothing opened that could wait, such as a FIFO).
  int cause = 0;
  if (!platform::replace_file(material_file, mtl, platform::new_file_mode(), &cause)) {
    // The caller tells the .obj's failure: what the writer saw at the material file (where the copy of its old
    // content stays) goes with it.
    platform::note_write_failure(real_target, cause,
                                 "its material file " + material_file.string() +
                                     " could not be written: " + platform::write_failure_reason(material_file, cause));
    errno = cause;
    return false;
  }
  return write_bytes(target, obj);
}

bool write_dxf_3d(const qnGeomScene& scene, const option_map& options, const std::filesystem::path& target) {
  const auto meshes = collect_scene_meshes(scene, segments_option(options));
  std::set<std::string> used;
  std::vector<std::string> layers;
  for (const auto& item : meshes) layers.push_back(layer_name(item.name, used));

  std::ostringstream out;
  auto group = [&](int code, const std::string& value) { out << code << "\n" << value << "\n"; };
  group(0, "SECTION");
  group(2, "HEADER");
  group(9, "$ACADVER");
  group(1, "AC1009");
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "TABLES");
  group(0, "TABLE");
  group(2, "LAYER");
  group(70, std::to_string(layers.size() + 1));
  group(0, "LAYER");
  group(2, "0");
  group(70, "0");
  group(62, "7");
  group(6, "CONTINUOUS");
  for (const auto& layer : layers) {
    group(0, "LAYER");
    group(2, layer);
    group(70, "0");
    group(62, "7");
    group(6, "CONTINUOUS");
  }
  group(0, "ENDTAB");
  group(0, "ENDSEC");
  group(0, "SECTION");
  group(2, "ENTITIES");
  for (std::size_t m = 0; m < meshes.size(); ++m) {
    const auto& mesh = meshes[m].mesh;
    const int decimals = mesh_decimals(mesh, 6);
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
      if (!valid_triangle(mesh, t)) continue;
      group(0, "3DFACE");
      group(8, layers[m]);
      // A triangle repeats its third corner as the fourth.
      for (int corner = 0; corner < 4; ++corner) {
        const auto v = vertex(mesh, mesh.triangles[t + std::min(corner, 2)]);
        for (int axis = 0; axis < 3; ++axis) group(10 * (axis + 1) + corner, number_text(v[axis], decimals));
      }
    }
  }
  group(0, "ENDSEC");
  group(0, "EOF");
  return write_bytes(target, out.str());
}

bool write_scene_xml(const qnGeomScene& scene, const option_map&, const std::filesystem::path& target) {
  std::ostringstream out;
  const_cast<qnGeomScene&>(scene).write_document(out);
  return write_bytes(target, out.str());
}

}  // namespace qnlab::qnapi
