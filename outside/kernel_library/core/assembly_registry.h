// The library's one registry: assemblies, their products and transformations, and the scenes handed out.
// GUI thread only, like every caller of the library.
//
// Handles: assemblies from 1, products from 1 000 001 (distinct, so a product handle never names an
// assembly), transformations from 0 per assembly. Scenes are owned here until Clear, Destroy or eviction
// (per assembly the 8 newest 3D scenes and the 64 newest projections); the address sets tell live
// library scenes from freed ones.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kernel/scene/qn_geom_matrix4x4.h"
#include "kernel/scene/qn_quest_answ_list.h"

namespace qnlab {
class qnGeomScene;
}

namespace qnlab::qnapi {

// What a product is made from: the model driver's side. The registry keeps, copies and asks it; it never
// looks inside.
class product_model {
 public:
  virtual ~product_model() = default;
  virtual std::unique_ptr<product_model> clone() const = 0;
  // The model's products (parts, sub-assemblies, attributes, 3D entries) added to the scene, every
  // feature placed by placement first.
  virtual void build_scene(qnGeomScene& scene, const qnGeomMatrix4x4& placement) = 0;
  // Language and country codes as the caller gave them.
  virtual void set_language(const std::string& language, const std::string& country) = 0;
};

// One placement: steps applied in the order they were added (a rotation about X, Y or Z in degrees, a
// translation, a uniform scaling), each after the ones before.
class transformation {
 public:
  void rotate(int axis, double degrees);
  void translate(double x, double y, double z);
  void scale(double factor);
  const qnGeomMatrix4x4& matrix() const { return matrix_; }

 private:
  // matrix_ := step * matrix_
  void then(const double (&step)[16]);
  qnGeomMatrix4x4 matrix_;
};

struct product {
  std::int32_t handle = 0;
  std::u16string model_file;
  std::unique_ptr<product_model> model;
  qnGeomMatrix4x4 placement;
};

struct assembly {
  std::int32_t handle = 0;
  std::vector<product> products;
  std::vector<transformation> transformations;
  std::string language;
  std::string country;
  qnQuestAnswList questions;
  // Built lazily by scene(); a change of the assembly sets it stale.
  bool scene_stale = true;
  std::deque<std::unique_ptr<qnGeomScene>> scenes;       // 3D, newest last
  std::deque<std::unique_ptr<qnGeomScene>> projections;  // newest last
};

class registry {
 public:
  static registry& instance();

  std::int32_t create_assembly();
  // A copy of products (their models cloned), transformations, language and questions; -1 for an unknown
  // assembly.
  std::int32_t clone_assembly(std::int32_t handle);
  bool destroy_assembly(std::int32_t handle);
  // Removes the products, transformations and scenes; the language stays.
  bool clear_assembly(std::int32_t handle);
  assembly* find_assembly(std::int32_t handle);
  // The product with that handle and its assembly; nulls when unknown.
  product* find_product(std::int32_t handle, assembly** owner = nullptr);

  std::int32_t add_product(assembly& target, std::u16string model_file, std::unique_ptr<product_model> model);
  std::int32_t create_transformation(assembly& target);
  transformation* find_transformation(assembly& target, std::int32_t handle);

  // The assembly's current 3D scene, rebuilt when stale; 0 for an unknown assembly.
  std::intptr_t scene(std::int32_t handle);
  // The assembly whose 3D scenes hold this scene; null for a scene the library did not build or freed.
  assembly* assembly_of_scene(const qnGeomScene* scene);
  // Keeps a projection made for the assembly (the newest 64 stay) and gives its address.
  std::intptr_t keep_projection(assembly& target, std::unique_ptr<qnGeomScene> projection);

  bool is_live_scene(std::intptr_t address) const { return live_.count(address) != 0; }
  // A scene argument that must be a live library scene.
  qnGeomScene* live_scene(std::intptr_t address) const;
  // A scene argument that may also be the caller's own: anything but 0 and freed library scenes.
  qnGeomScene* any_scene(std::intptr_t address) const;

  // Everything dropped (tests).
  void reset();

 private:
  std::intptr_t keep(std::deque<std::unique_ptr<qnGeomScene>>& list, std::unique_ptr<qnGeomScene> scene,
                     std::size_t limit);
  void release(std::unique_ptr<qnGeomScene>& scene);
  void release_scenes(assembly& target);

  std::map<std::int32_t, std::unique_ptr<assembly>> assemblies_;
  std::map<std::int32_t, std::int32_t> product_owner_;  // product handle -> assembly handle
  std::int32_t next_assembly_ = 1;
  std::int32_t next_product_ = 1000001;
  std::set<std::intptr_t> live_;
  std::set<std::intptr_t> freed_;
  std::deque<void*> held_blocks_;  // storage of freed scenes, oldest first, kept out of reuse
};

}  // namespace qnlab::qnapi
