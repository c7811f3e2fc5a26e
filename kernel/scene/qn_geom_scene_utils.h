// Gathers the ordinary attributes of the products of a scene into one attribute list, for lookups of
// attribute values of the configured model.
#pragma once

namespace qnlab {

class qnGeomScene;
class qnGeomProduct;
class qnGeomAttributeList;

class qnGeomSceneUtils {
 public:
  qnGeomSceneUtils() = default;
  virtual ~qnGeomSceneUtils() = default;

  // Every root component's product, in order; the target owns the copies and is not emptied first.
  void for_each_product(qnGeomScene* scene, qnGeomAttributeList* target);
  // The products below an assembly first, depth first, then the product's own attributes.
  void collect_product_attributes(qnGeomProduct* product, qnGeomAttributeList* target);
  // Copies of the attributes that have a name other than a property name (in any case).
  void collect_attributes(qnGeomAttributeList* list, qnGeomAttributeList* target);
};

}  // namespace qnlab
