// Generation of bill-of-materials entries from the internal parameters of a scene.
#include "configurator/bom/qn_bom_util.h"

#include <map>

#include "configurator/catalogue/container/artikel_list.h"
#include "configurator/catalogue/records/article.h"
#include "configurator/catalogue/records/productgroup.h"
#include "configurator/catalogue/records/stl_reference_entry_list.h"
#include "configurator/kernel_client/scene_walk.h"
#include "configurator/services/vep_string_util.h"
#include "kernel/scene/qn_geom_attribute.h"

namespace {

using qnlab::qnGeomAttribute;
using qnlab::qnGeomAttributeList;

std::wstring Wide(const std::u16string& text) {
  std::wstring result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      result.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00)));
      ++i;
    } else {
      result.push_back(static_cast<wchar_t>(unit));
    }
  }
  return result;
}

// Calls take(number, value) for each attribute of the list in order; other scene objects are skipped.
template <typename Take>
void ForEachParameter(qnGeomAttributeList* attributes, Take take) {
  for (std::int32_t i = 0; i < attributes->size(); ++i) {
    const auto* attribute = qnlab::geom_cast<qnGeomAttribute>(attributes->get_item(i));
    if (attribute == nullptr) continue;
    take(qnSceneWalk::IsInternalParameter(attribute), attribute->value());
  }
}

// The article number and measures that the parameters set while parts and nodes are read.
struct PartValues {
  std::wstring articleNumber, length, width, height, density;

  // Takes the value of the order-number, length, width, height and density parameters; false for others.
  bool Take(int number, const std::u16string& value) {
    std::wstring* target = nullptr;
    switch (number) {
      case qnSceneWalk::OrderNumber:
        target = &articleNumber;
        break;
      case qnSceneWalk::Length:
        target = &length;
        break;
      case qnSceneWalk::Width:
        target = &width;
        break;
      case qnSceneWalk::Height:
        target = &height;
        break;
      case qnSceneWalk::Density:
        target = &density;
        break;
      default:
        return false;
    }
    *target = Wide(value);
    return true;
  }
  void ApplyTo(CBOMEntry& entry) const {
    entry.length = length;
    entry.width = width;
    entry.height = height;
    entry.density = density;
  }
};

// The fields that only the catalogue fills and that an entry does not carry from the article cache.
void EmptyCatalogueFields(CArtikelDaten& record) {
  record.SetPrice(L"");
  record.SetDescriptionFrench(L"");
  record.SetCalcedDimensions(L"");
  record.SetCataloguePage(L"");
  record.SetPreview3D(L"");
  record.SetPreview2DLarge(L"");
  record.SetPreview2DSmall(L"");
  record.SetUsage(L"");
  record.SetWeightUnit(L"");
  record.SetCalculationScheme(L"");
  record.SetWx(L"");
  record.SetWy(L"");
  record.SetIx(L"");
  record.SetIy(L"");
  record.SetWaveThickness(L"");
  record.SetMeshWidthX(L"");
  record.SetMeshWidthY(L"");
  record.SetPlateThickness(L"");
  record.SetAdditionalPrice(L"");
}

}  // namespace

bool qnBOMUtil::LookupArticle(const std::wstring& articleNumber, CArtikelDaten& target) const {
  return ArticleCache != nullptr && ArticleCache->Lookup(target, articleNumber);
}

int qnBOMUtil::GroupId() const { return Productgroup != nullptr ? Productgroup->GetPgId() : -1; }

void qnBOMUtil::BuildBOM(qnlab::qnGeomScene* scene, const std::wstring& answers, int quantity,
                         const std::wstring& previewFile) {
  if (GetDataContainer() == nullptr || GetBOM() == nullptr || scene == nullptr) return;
  qnGeomAttributeList attributes;
  qnSceneWalk::WalkSceneProducts(scene, &attributes);
  if (Article != nullptr || Productgroup == nullptr) {
    BuildArticleEntry(&attributes, answers, quantity, L"");
    return;
  }
  bool tree = false;
  ForEachParameter(&attributes,
                   [&](int number, const std::u16string&) { tree = tree || number == qnSceneWalk::IsLeaf; });
  if (tree)
    BuildGroupTree(&attributes, answers, quantity, previewFile);
  else
    BuildGroupEntry(&attributes, answers, quantity, previewFile);
}

void qnBOMUtil::BuildArticleEntry(qnGeomAttributeList* attributes, const std::wstring& answers, int quantity,
                                  const std::wstring& previewFile) {
  CBOM* bom = GetBOM();
  if (bom == nullptr || attributes == nullptr || Article == nullptr) return;
  const int mode = bom->GetEditMode();
  if (mode != 0 && mode != 1) return;
  const bool editing = mode == 1;
  PartValues values;
  values.articleNumber = Article->GetArtikelNr();
  CArtikelDaten record;
  if (!LookupArticle(values.articleNumber, record)) return;

  std::int64_t factor = 1;
  std::wstring depth;
  values.length = L"0";
  ForEachParameter(attributes, [&](int number, const std::u16string& value) {
    if (editing) {
      // Re-configuring keeps the article and the requested quantity; only the length is taken.
      if (number == qnSceneWalk::Length) values.length = Wide(value);
      return;
    }
    if (values.Take(number, value)) return;
    if (number == qnSceneWalk::Depth) depth = Wide(value);
    if (number == qnSceneWalk::Quantity) factor = CVepStringUtil::ToIntW(Wide(value));
  });
  if (!editing) {
    record = CArtikelDaten();
    if (!LookupArticle(values.articleNumber, record)) return;
  }

  CBOMEntry entry;
  entry.articleData = record;
  entry.index = 0;
  entry.node = false;
  entry.length = values.length;
  entry.assignedGroup = GroupId();
  entry.modparameters = answers;
  entry.deletable = true;
  if (editing) {
    entry.quantity = quantity;
  } else {
    entry.quantity = SaturateQuantity(factor * quantity);
    values.ApplyTo(entry);
    entry.depth = depth;
    entry.useAdditionalPriceReal = true;
  }
  EmptyCatalogueFields(entry.articleData);
  entry.previewFile = previewFile;
  ApplyArticleCalcData(entry, values.articleNumber);
  AddReferenceChildren(entry, answers, editing);
  if (editing) {
    bom->ReplaceEntry(bom->GetRootEntry(), std::move(entry));
    bom->SetEditMode(0);
  } else {
    bom->AddEntry(std::move(entry));
  }
}

void qnBOMUtil::AddReferenceChildren(CBOMEntry& entry, const std::wstring& answers, bool editing) {
  if (ReferenceEntries == nullptr || ReferenceEntries->GetCount() <= 0) return;
  entry.node = true;
  const int count = ReferenceEntries->GetCount();
  for (int position = 0; position < count; ++position) {
    const CReferenceEntry* reference = ReferenceEntries->GetAt(position);
    if (reference == nullptr) continue;
    CArtikelDaten record;
    if (!LookupArticle(reference->GetArtikelNr(), record)) continue;
    CBOMEntry child;
    child.articleData = record;
    if (!editing) child.referencegroup = reference->GetGruppenId();
    child.node = false;
    child.length = L"0";
    child.index = 0;
    child.quantity = reference->GetMenge();
    child.assignedGroup = GroupId();
    child.modparameters = answers;
    child.deletable = false;
    child.useAdditionalPriceReal = !editing;
    EmptyCatalogueFields(child.articleData);
    ApplyArticleCalcData(child, reference->GetArtikelNr());
    entry.AddChild(child, Merge);
  }
}

CBOMEntry qnBOMUtil::MakeGroupEntry(const std::wstring& answers, int quantity, const std::wstring& previewFile) {
  CBOMEntry group;
  group.articleData = CArtikelDaten();
  group.articleData.SetOrderNumber(Productgroup != nullptr ? Productgroup->GetBezeichnung() : std::wstring());
  group.articleData.SetWeightUnit(L"kg");
  group.node = true;
  group.quantity = quantity;
  group.index = 0;
  group.deletable = true;
  group.useAdditionalPriceReal = false;
  group.parentID = L"0";
  group.assignedGroup = GroupId();
  group.modparameters = answers;
  group.previewFile = previewFile;
  return group;
}

void qnBOMUtil::Finish(CBOMEntry entry) {
  CBOM* bom = GetBOM();
  if (bom->GetEditMode() == 0) {
    bom->AddEntry(std::move(entry));
  } else if (bom->GetEditMode() == 1) {
    bom->ReplaceEntry(bom->GetRootEntry(), std::move(entry));
    bom->SetEditMode(0);
  }
}

void qnBOMUtil::BuildGroupEntry(qnGeomAttributeList* attributes, const std::wstring& answers, int quantity,
                                const std::wstring& previewFile) {
  if (GetBOM() == nullptr || attributes == nullptr || attributes->size() == 0) return;
  CBOMEntry group = MakeGroupEntry(answers, quantity, previewFile);
  // A part that lacks a value takes the one of an earlier part: the values are never reset.
  PartValues values;
  ForEachParameter(attributes, [&](int number, const std::u16string& value) {
    if (values.Take(number, value) || number != qnSceneWalk::Quantity) return;
    CArtikelDaten record;
    if (!LookupArticle(values.articleNumber, record)) return;
    CBOMEntry child;
    child.articleData = record;
    child.node = false;
    values.ApplyTo(child);
    child.index = 0;
    child.quantity = CVepStringUtil::ToIntW(Wide(value));
    child.deletable = false;
    child.assignedGroup = GroupId();
    child.modparameters = answers;
    child.useAdditionalPriceReal = true;
    EmptyCatalogueFields(child.articleData);
    ApplyArticleCalcData(child, values.articleNumber);
    group.AddChild(child, Merge);
  });
  Finish(std::move(group));
}

void qnBOMUtil::BuildGroupTree(qnGeomAttributeList* attributes, const std::wstring& answers, int quantity,
                               const std::wstring& previewFile) {
  if (GetBOM() == nullptr || attributes == nullptr) return;
  CBOMEntry group = MakeGroupEntry(answers, quantity, previewFile);
  // Keyed by the texts' UTF-16 code units, as the kernel gives them.
  struct TreeNode {
    CExtBOMEntry ext;
    std::u16string parentKey;
  };
  std::map<std::u16string, TreeNode> all;
  PartValues values;
  std::u16string quantityText, temporaryNumber, parentNumber;
  ForEachParameter(attributes, [&](int number, const std::u16string& value) {
    if (values.Take(number, value)) return;
    if (number == qnSceneWalk::Quantity) quantityText = value;
    if (number == qnSceneWalk::TemporaryOrderNumber) temporaryNumber = value;
    if (number == qnSceneWalk::Parent) parentNumber = value;
    if (number != qnSceneWalk::IsLeaf) return;
    CArtikelDaten record;
    if (!LookupArticle(values.articleNumber, record)) return;
    TreeNode tree;
    tree.parentKey = parentNumber;
    CExtBOMEntry& node = tree.ext;
    node.first = Wide(temporaryNumber);
    node.second = Wide(parentNumber);
    node.leaf = CVepStringUtil::ToBoolW(Wide(value));
    CBOMEntry& entry = node.entry;
    entry.articleData = record;
    entry.articleData.SetCalcedDimensions(values.width);
    entry.node = false;
    values.ApplyTo(entry);
    entry.index = 0;
    entry.quantity = CVepStringUtil::ToIntW(Wide(quantityText));
    entry.deletable = false;
    entry.useAdditionalPriceReal = true;
    entry.assignedGroup = GroupId();
    entry.modparameters = answers;
    ApplyArticleCalcData(entry, values.articleNumber);
    all.emplace(temporaryNumber, std::move(tree));
    values = PartValues();
    quantityText.clear();
    temporaryNumber.clear();
    parentNumber.clear();
  });

  // Leaves go below their parent node; whatever is left is placed directly below the group entry.
  const std::size_t total = all.size();
  std::map<std::u16string, bool> placed;
  std::map<std::u16string, TreeNode*> pass;
  for (auto& [key, node] : all) {
    if (node.ext.leaf && node.parentKey != u"0") pass.emplace(key, &node);
  }
  for (auto& [key, node] : pass) {
    const auto parent = all.find(node->parentKey);
    if (parent == all.end()) continue;
    parent->second.ext.entry.AddChild(node->ext.entry, Merge);
    parent->second.ext.entry.node = true;
    placed.emplace(key, true);
  }
  for (const auto& [key, node] : pass) all.erase(key);
  if (placed.size() < total) {
    for (auto& [key, node] : all) {
      group.AddChild(node.ext.entry, Merge);
      placed.emplace(key, true);
    }
    group.weight = CVepStringUtil::FormatDouble(group.GetWeight(1, false, true));
  }
  Finish(std::move(group));
}
