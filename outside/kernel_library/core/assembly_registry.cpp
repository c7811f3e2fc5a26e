// Assemblies, products, transformations and the scenes handed out.
#include "outside/kernel_library/core/assembly_registry.h"

#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/core/model_driver.h"

namespace qnlab::qnapi {
namespace {

constexpr std::size_t kSceneLimit = 8;
constexpr std::size_t kProjectionLimit = 64;
// Freed scenes whose memory is held back from the allocator, so that a stale handle never names a newer
// scene; beyond that the oldest block is given back and its address forgotten.
constexpr std::size_t kFreedLimit = 4096;

}  // namespace

void transformation::then(const double (&step)[16]) {
  double result[16];
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += step[r * 4 + k] * matrix_.get(k * 4 + c);
      result[r * 4 + c] = sum;
    }
  }
  for (int i = 0; i < 16; ++i) matrix_.set(i, result[i]);
}

void transformation::rotate(int axis, double degrees) {
  const double t = degrees * std::numbers::pi / 180;
  const double c = std::cos(t), s = std::sin(t);
  double step[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The two axes the rotation turns, counter-clockwise seen from the positive third axis.
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  step[a * 4 + a] = c;
  step[a * 4 + b] = -s;
  step[b * 4 + a] = s;
  step[b * 4 + b] = c;
  then(step);
}

void transformation::translate(double x, double y, double z) {
  const double step[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
  then(step);
}

void transformation::scale(double factor) {
  const double step[16] = {factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, factor, 0, 0, 0, 0, 1};
  then(step);
}

registry& registry::instance() {
  static registry* the_registry = new registry();  // never destroyed: scenes may be read until exit
  return *the_registry;
}

std::int32_t registry::create_assembly() {
  auto created = std::make_unique<assembly>();
  created->handle = next_assembly_++;
  const std::int32_t handle = created->handle;
  assemblies_[handle] = std::move(created);
  return handle;
}

std::int32_t registry::clone_assembly(std::int32_t handle) {
  assembly* source = find_assembly(handle);
  if (source == nullptr) return -1;
  const std::int32_t copy_handle = create_assembly();
  assembly& copy = *assemblies_[copy_handle];
  for (const auto& p : source->products) {
    const std::int32_t added = add_product(copy, p.model_file, p.model ? p.model->clone() : nullptr);
    find_product(added)->placement = p.placement;
  }
  copy.transformations = source->transformations;
  copy.language = source->language;
  copy.country = source->country;
  copy.questions = source->questions;
  return copy_handle;
}

bool registry::destroy_assembly(std::int32_t handle) {
  assembly* target = find_assembly(handle);
  if (target == nullptr) return false;
  clear_assembly(handle);
  assemblies_.erase(handle);
  return true;
}

bool registry::clear_assembly(std::int32_t handle) {
  assembly* target = find_assembly(handle);
  if (target == nullptr) return false;
  for (const auto& p : target->products) product_owner_.erase(p.handle);
  target->products.clear();
  target->transformations.clear();
  target->questions.clear();
  release_scenes(*target);
  target->scene_stale = true;
  return true;
}

assembly* registry::find_assembly(std::int32_t handle) {
  const auto it = assemblies_.find(handle);
  return it == assemblies_.end() ? nullptr : it->second.get();
}

product* registry::find_product(std::int32_t handle, assembly** owner) {
  if (owner != nullptr) *owner = nullptr;
  const auto it = product_owner_.find(handle);
  if (it == product_owner_.end()) return nullptr;
  assembly* target = find_assembly(it->second);
  if (target == nullptr) return nullptr;
  for (auto& p : target->products) {
    if (p.handle == handle) {
      if (owner != nullptr) *owner = target;
      return &p;
    }
  }
  return nullptr;
}

std::int32_t registry::add_product(assembly& target, std::u16string model_file, std::unique_ptr<product_model> model) {
  product added;
  added.handle = next_product_++;
  added.model_file = std::move(model_file);
  added.model = std::move(model);
  if (added.model) added.model->set_language(target.language, target.country);
  product_owner_[added.handle] = target.handle;
  target.products.push_back(std::move(added));
  target.scene_stale = true;
  return target.products.back().handle;
}

std::int32_t registry::create_transformation(assembly& target) {
  target.transformations.emplace_back();
  return static_cast<std::int32_t>(target.transformations.size()) - 1;
}

transformation* registry::find_transformation(assembly& target, std::int32_t handle) {
  if (handle < 0 || handle >= static_cast<std::int32_t>(target.transformations.size())) return nullptr;
  return &target.transformations[static_cast<std::size_t>(handle)];
}

std::intptr_t registry::scene(std::int32_t handle) {
  assembly* target = find_assembly(handle);
  if (target == nullptr) return 0;
  if (!target->scene_stale && !target->scenes.empty()) {
    return reinterpret_cast<std::intptr_t>(target->scenes.back().get());
  }
  auto built = std::make_unique<qnGeomScene>();
  built->set_unit("mm");
  built->set_3d(true);
  for (auto& p : target->products) {
    if (p.model) p.model->build_scene(*built, p.placement);
  }
  // The configuration that made the scene: language, model file and one position per question (the
  // projector reads position 0, the drawing mode).
  qnGeomQuestAnswerConfiguration& configuration = built->get_configuration();
  configuration.set_lang(target->language);
  if (!target->products.empty()) configuration.set_file(target->products.front().model_file);
  configuration.set_is_api_assembly(true);
  for (std::int32_t i = 0; i < target->questions.size(); ++i) {
    const qnQuestAnswItem* item = target->questions.item_at(i);
    // The full name (group.name) made directly as the entry's text, ending where its first zero is as
    // the kernel string's text would.
    std::u16string name;
    if (!item->get_group().empty()) {
      name.assign(item->get_group().c_str(), static_cast<std::size_t>(item->get_group().length()));
      name += u'.';
    }
    name.append(item->get_name().c_str(), static_cast<std::size_t>(item->get_name().length()));
    name.resize(std::char_traits<char16_t>::length(name.c_str()));
    configuration.entries().emplace_back(i, std::move(name), std::u16string(item->get_answer_text(false).c_str()),
                                         std::to_string(item->get_kind()));
  }
  target->scene_stale = false;
  return keep(target->scenes, std::move(built), kSceneLimit);
}

assembly* registry::assembly_of_scene(const qnGeomScene* scene) {
  for (auto& [handle, target] : assemblies_)
    for (const auto& kept : target->scenes)
      if (kept.get() == scene) return target.get();
  return nullptr;
}

std::intptr_t registry::keep_projection(assembly& target, std::unique_ptr<qnGeomScene> projection) {
  return keep(target.projections, std::move(projection), kProjectionLimit);
}

std::intptr_t registry::keep(std::deque<std::unique_ptr<qnGeomScene>>& list, std::unique_ptr<qnGeomScene> scene,
                             std::size_t limit) {
  const auto address = reinterpret_cast<std::intptr_t>(scene.get());
  live_.insert(address);
  freed_.erase(address);
  list.push_back(std::move(scene));
  while (list.size() > limit) {
    release(list.front());
    list.pop_front();
  }
  return address;
}

void registry::release(std::unique_ptr<qnGeomScene>& scene) {
  if (!scene) return;
  const auto address = reinterpret_cast<std::intptr_t>(scene.get());
  live_.erase(address);
  // The scene is destroyed but its block stays allocated: handles are addresses, and a block handed back
  // at once would be the next scene's address, so a caller's stale handle would pass as live.
  qnGeomScene* block = scene.release();
  block->~qnGeomScene();
  if (held_blocks_.size() >= kFreedLimit) {
    void* oldest = held_blocks_.front();
    held_blocks_.pop_front();
    freed_.erase(reinterpret_cast<std::intptr_t>(oldest));
    ::operator delete(oldest);
  }
  held_blocks_.push_back(block);
  freed_.insert(address);
}

void registry::release_scenes(assembly& target) {
  for (auto& scene : target.scenes) release(scene);
  for (auto& scene : target.projections) release(scene);
  target.scenes.clear();
  target.projections.clear();
}

qnGeomScene* registry::live_scene(std::intptr_t address) const {
  return is_live_scene(address) ? reinterpret_cast<qnGeomScene*>(address) : nullptr;
}

qnGeomScene* registry::any_scene(std::intptr_t address) const {
  if (address == 0 || (freed_.count(address) != 0 && live_.count(address) == 0)) return nullptr;
  return reinterpret_cast<qnGeomScene*>(address);
}

void registry::reset() {
  for (auto& [handle, target] : assemblies_) release_scenes(*target);
  assemblies_.clear();
  product_owner_.clear();
}

model_driver& installed_model_driver() {
  static model_driver driver;
  return driver;
}

}  // namespace qnlab::qnapi
