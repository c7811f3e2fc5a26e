// The attribute lines of the "PDF 3D" data sheet as its reader reads them: each product attribute of the
// configuration under its caption in the catalogue's language, a measure with its unit, the bill's weight of
// one piece in place of the model's. The product tree's bookkeeping (temporary numbers, parents, leaves,
// depths) is left out. The kernel library lists the lines as given: caption and value parted by a tab,
// one line each.
#pragma once

#include <functional>
#include <string>

namespace qnlab {
class qnGeomScene;
}

class CDataSheetAttributes {
 public:
  // The catalogue's text of a resource id in the current language; empty when the catalogue has none.
  using TextLookup = std::function<std::wstring(const std::wstring& id)>;

  // The lines of the scene's attributes (in bill order); weight, when not empty, is the value of the
  // model's WEIGHT attribute. Empty without a scene.
  static std::wstring Compose(qnlab::qnGeomScene* scene, const TextLookup& text, const std::wstring& weight);
};
