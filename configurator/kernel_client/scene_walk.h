// What the kernel client reads from a scene without the kernel library: the attributes of all products of a
// scene, and which of them are the internal parameters of the bill of materials. qnHelper forwards its
// WalkSceneProducts and IsInternalParameter here; the bill-of-materials generator calls these directly.
#pragma once

#include <string>

namespace qnlab {
class qnGeomScene;
class qnGeomAttribute;
class qnGeomAttributeList;
}  // namespace qnlab

class qnSceneWalk {
 public:
  // The numbers of the internal parameters that the bill of materials reads.
  enum InternalParameter {
    NotInternal = 0,
    OrderNumber = 3,
    Length = 5,
    Width = 6,
    Height = 7,
    Density = 8,
    Quantity = 9,
    TemporaryOrderNumber = 10,
    Parent = 11,
    IsLeaf = 12,
    Depth = 13,
  };

  virtual ~qnSceneWalk() = default;

  // Appends a copy of every attribute of every root product of the scene: an assembly's child products
  // first (recursively, in their order), then its own attributes. Attributes without a name and the
  // kernel's product properties (any letter case) are left out. Nothing happens without scene or list.
  static void WalkSceneProducts(qnlab::qnGeomScene* scene, qnlab::qnGeomAttributeList* list);

  // The number 1 to 16 of the internal parameter the attribute stands for, 0 for none or no attribute.
  // Kinds are tried in ascending order, each by identifier and then by name, both lower-cased.
  static int IsInternalParameter(const qnlab::qnGeomAttribute* attribute);
};
