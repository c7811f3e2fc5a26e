// Entry identity, copying, children, equality, the attribute table and the entry's vepxml element.
#include "configurator/bom/bom_entry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string_view>

#include "configurator/bom/bom_xml_text.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_xml_tools.h"

namespace {

std::mutex& GuidSourceMutex() {
  static std::mutex mutex;
  return mutex;
}

CBOMEntry::GuidSource& CurrentGuidSource() {
  static CBOMEntry::GuidSource source;
  return source;
}

std::optional<platform::guid> NextGuid() {
  CBOMEntry::GuidSource source;
  {
    std::lock_guard<std::mutex> lock(GuidSourceMutex());
    source = CurrentGuidSource();
  }
  return source ? source() : platform::make_guid();
}

bool IsNullGuid(const platform::guid& value) {
  if (value.data1 != 0 || value.data2 != 0 || value.data3 != 0) return false;
  for (const std::uint8_t byte : value.data4) {
    if (byte != 0) return false;
  }
  return true;
}

// The third group in lower-case digits, all other letters upper-case, as the identifiers have always been.
std::wstring GuidIdText(const platform::guid& g) {
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", static_cast<unsigned>(g.data1),
                static_cast<unsigned>(g.data2), static_cast<unsigned>(g.data3), g.data4[0], g.data4[1], g.data4[2],
                g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  return std::wstring(text, text + 36);
}

std::wstring BoolText(bool flag) { return flag ? L"true" : L"false"; }

// One row of the attribute table: where the value lives, its type code and whether it is stored.
struct AttribRow {
  const wchar_t* name;
  std::wstring (*get)(const CBOMEntry&);
  void (*set)(CBOMEntry&, const std::wstring&);
  int type;
  bool written;
};

#define QN_FIELD_ROW(name, field, written)                                                               \
  AttribRow {                                                                                            \
    name, [](const CBOMEntry& e) { return e.field; },                                                    \
        [](CBOMEntry& e, const std::wstring& value) { e.field = value; }, CBOMEntryAttrib::Text, written \
  }
#define QN_ARTICLE_ROW(name, field, written)                                                                     \
  AttribRow {                                                                                                    \
    name, [](const CBOMEntry& e) { return e.articleData.Get##field(); },                                         \
        [](CBOMEntry& e, const std::wstring& value) { e.articleData.Set##field(value); }, CBOMEntryAttrib::Text, \
        written                                                                                                  \
  }

// The 43 attributes in the order in which they are created.
const std::array<AttribRow, 43> kRows = {{
    QN_FIELD_ROW(L"calcedZuschnitt", calcedZuschnitt, false),
    QN_FIELD_ROW(L"calcedPreis", calcedPreis, false),
    QN_FIELD_ROW(L"extParams", extParams, true),
    QN_FIELD_ROW(L"machInf", machInf, true),
    QN_FIELD_ROW(L"PriceFactor", PriceFactor, true),
    QN_FIELD_ROW(L"length", length, true),
    QN_FIELD_ROW(L"width", width, true),
    QN_FIELD_ROW(L"height", height, true),
    QN_FIELD_ROW(L"weight", weight, true),
    QN_FIELD_ROW(L"density", density, true),
    QN_FIELD_ROW(L"parentID", parentID, true),
    QN_FIELD_ROW(L"modparameters", modparameters, true),
    QN_ARTICLE_ROW(L"price", Price, true),
    QN_ARTICLE_ROW(L"visibility", Visibility, true),
    QN_ARTICLE_ROW(L"order number", OrderNumber, true),
    QN_ARTICLE_ROW(L"description", Description, true),
    QN_ARTICLE_ROW(L"description english", DescriptionEnglish, false),
    QN_ARTICLE_ROW(L"description french", DescriptionFrench, false),
    QN_ARTICLE_ROW(L"calced dimensions", CalcedDimensions, true),
    QN_ARTICLE_ROW(L"catalogue page", CataloguePage, true),
    QN_ARTICLE_ROW(L"preview3D", Preview3D, true),
    QN_ARTICLE_ROW(L"preview2Dlarge", Preview2DLarge, true),
    QN_ARTICLE_ROW(L"preview2Dsmall", Preview2DSmall, true),
    QN_ARTICLE_ROW(L"usage", Usage, true),
    QN_ARTICLE_ROW(L"weight unit", WeightUnit, true),
    QN_ARTICLE_ROW(L"base weight", BaseWeight, true),
    QN_ARTICLE_ROW(L"base price", BasePrice, false),
    QN_ARTICLE_ROW(L"calculation scheme", CalculationScheme, false),
    QN_ARTICLE_ROW(L"wy", Wy, true),
    QN_ARTICLE_ROW(L"wx", Wx, true),
    QN_ARTICLE_ROW(L"iy", Iy, true),
    QN_ARTICLE_ROW(L"ix", Ix, true),
    QN_ARTICLE_ROW(L"additional price", AdditionalPrice, true),
    QN_ARTICLE_ROW(L"additional price real", AdditionalPriceReal, true),
    QN_ARTICLE_ROW(L"wave thickness", WaveThickness, true),
    QN_ARTICLE_ROW(L"mesh width x", MeshWidthX, true),
    QN_ARTICLE_ROW(L"mesh width y", MeshWidthY, true),
    QN_ARTICLE_ROW(L"plate thickness", PlateThickness, true),
    QN_ARTICLE_ROW(L"dimensions", Dimensions, true),
    QN_FIELD_ROW(L"depth", depth, true),
    AttribRow{L"assigned group", [](const CBOMEntry& e) { return CVepStringUtil::IntToWString(e.assignedGroup); },
              [](CBOMEntry& e, const std::wstring& value) { e.assignedGroup = CVepStringUtil::ToIntW(value); },
              CBOMEntryAttrib::Text, true},
    AttribRow{L"deletable", [](const CBOMEntry& e) { return BoolText(e.deletable); },
              [](CBOMEntry& e, const std::wstring& value) { e.deletable = value == L"true"; }, CBOMEntryAttrib::Flag,
              true},
    QN_FIELD_ROW(L"referencegroup", referencegroup, true),
}};

#undef QN_FIELD_ROW
#undef QN_ARTICLE_ROW

constexpr std::size_t kAssignedGroupRow = 40;
constexpr std::size_t kDeletableRow = 41;

bool EqualsIgnoringAsciiCase(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    wchar_t x = a[i];
    wchar_t y = b[i];
    if (x >= L'A' && x <= L'Z') x = x - L'A' + L'a';
    if (y >= L'A' && y <= L'Z') y = y - L'A' + L'a';
    if (x != y) return false;
  }
  return i == a.size() && b[i] == 0;
}

}  // namespace

std::int32_t SaturateQuantity(std::int64_t value) {
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

CBOMEntry::GuidSource CBOMEntry::SetGuidSource(GuidSource source) {
  std::lock_guard<std::mutex> lock(GuidSourceMutex());
  GuidSource previous = std::move(CurrentGuidSource());
  CurrentGuidSource() = std::move(source);
  return previous;
}

CBOMEntry::CBOMEntry() { NewId(false); }

CBOMEntry::CBOMEntry(const CBOMEntry& other) { Copy(other); }

CBOMEntry& CBOMEntry::operator=(const CBOMEntry& other) {
  Copy(other);
  return *this;
}

void CBOMEntry::Copy(const CBOMEntry& source) {
  if (&source == this) return;
  // The children are copied before anything changes and put in place last, so that copying an entry onto
  // its own ancestor or descendant reads a source that is still whole.
  std::vector<CBOMEntry> copiedChildren = source.children;
  calcedZuschnitt = source.calcedZuschnitt;
  calcedPreis = source.calcedPreis;
  extParams = source.extParams;
  machInf = source.machInf;
  PriceFactor = source.PriceFactor;
  index = source.index;
  quantity = source.quantity;
  length = source.length;
  width = source.width;
  height = source.height;
  weight = source.weight;
  density = source.density;
  node = source.node;
  parentID = source.parentID;
  articleData = source.articleData;
  assignedGroup = source.assignedGroup;
  modparameters = source.modparameters;
  deletable = source.deletable;
  useAdditionalPriceReal = source.useAdditionalPriceReal;
  referencegroup = source.referencegroup;
  depth = source.depth;
  previewFile = source.previewFile;
  id = source.id;
  attribs.CopyFrom(&source.attribs);
  children = std::move(copiedChildren);
}

bool CBOMEntry::NewId(bool recursive) {
  bool result = false;
  if (const std::optional<platform::guid> value = NextGuid(); value && !IsNullGuid(*value)) {
    id = GuidIdText(*value);
    result = true;
  }
  if (recursive) {
    for (CBOMEntry& child : children) child.NewId(true);
  }
  return result;
}

CBOMEntry* CBOMEntry::FindEntry(const std::wstring& identifier) {
  if (identifier == id) return this;
  for (CBOMEntry& child : children) {
    if (CBOMEntry* found = child.FindEntry(identifier)) return found;
  }
  return nullptr;
}

CBOMEntry* CBOMEntry::GetChild(int position) {
  if (position < 0 || position >= GetChildCount()) return nullptr;
  return &children[static_cast<std::size_t>(position)];
}

void CBOMEntry::AddChild(const CBOMEntry& child, bool merge) {
  CBOMEntry copy(child);
  copy.SetAttribBool(L"deletable", deletable);
  if (merge) {
    for (CBOMEntry& existing : children) {
      if (existing.IsEqual(&copy)) {
        existing.quantity = SaturateQuantity(std::int64_t{existing.quantity} + copy.quantity);
        return;
      }
    }
  }
  children.push_back(std::move(copy));
}

bool CBOMEntry::IsEqual(const CBOMEntry* other) const {
  if (other == nullptr) return false;
  return articleData.GetOrderNumber() == other->articleData.GetOrderNumber() &&
         children.size() == other->children.size() &&
         articleData.GetCalcedDimensions() == other->articleData.GetCalcedDimensions() && length == other->length &&
         width == other->width && height == other->height && node == other->node &&
         modparameters == other->modparameters && extParams == other->extParams && machInf == other->machInf;
}

namespace {

// The rows in ascending name order: creating the attributes in this order fills the map without moving any.
const std::array<std::size_t, kRows.size()>& RowsByName() {
  static const std::array<std::size_t, kRows.size()> order = [] {
    std::array<std::size_t, kRows.size()> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    std::sort(rows.begin(), rows.end(),
              [](std::size_t a, std::size_t b) { return std::wstring_view(kRows[a].name) < kRows[b].name; });
    return rows;
  }();
  return order;
}

}  // namespace

void CBOMEntry::CreateAttribs() {
  attribs.Reserve(static_cast<int>(kRows.size()));
  for (const std::size_t row : RowsByName()) {
    const AttribRow& entry = kRows[row];
    const bool special = row == kAssignedGroupRow || row == kDeletableRow;
    attribs.Add(CBOMEntryAttrib(entry.name, special ? std::wstring() : entry.get(*this), entry.type, entry.written));
    if (row == kAssignedGroupRow) SetAttribInt(entry.name, assignedGroup);
    if (row == kDeletableRow) SetAttribBool(entry.name, deletable);
  }
}

void CBOMEntry::UpdateAttribs() {
  if (attribs.GetCount() == 0) CreateAttribs();
  for (std::size_t row = 0; row < kAssignedGroupRow - 1; ++row) SetAttribString(kRows[row].name, kRows[row].get(*this));
  SetAttribInt(L"assigned group", assignedGroup);
  SetAttribBool(L"deletable", deletable);
  SetAttribString(L"referencegroup", referencegroup);
  SetAttribString(L"depth", depth);
}

void CBOMEntry::ApplyAttribs() {
  // A copy of the pairs: a derived SetFieldFromAttrib may change the attributes while they are applied.
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  pairs.reserve(attribs.Items().size());
  for (const CBOMEntryAttrib& attribute : attribs.Items())
    pairs.emplace_back(attribute.GetNameRef(), attribute.GetValueRef());
  for (const auto& [name, value] : pairs) SetFieldFromAttrib(name, value);
}

void CBOMEntry::SetAttribInt(const std::wstring& name, int value) {
  if (CBOMEntryAttrib* attribute = attribs.Find(name)) attribute->SetValue(CVepStringUtil::IntToWString(value));
}

void CBOMEntry::SetAttribString(const std::wstring& name, const std::wstring& value) {
  if (CBOMEntryAttrib* attribute = attribs.Find(name)) attribute->SetValue(value);
}

void CBOMEntry::SetAttribBool(const std::wstring& name, bool value) {
  if (CBOMEntryAttrib* attribute = attribs.Find(name)) attribute->SetValue(BoolText(value));
}

void CBOMEntry::SetFieldFromAttrib(const std::wstring& name, const std::wstring& value) {
  for (const AttribRow& row : kRows) {
    if (EqualsIgnoringAsciiCase(name, row.name)) {
      row.set(*this, value);
      return;
    }
  }
}

void CBOMEntry::WriteXml(std::ostream& out, const std::wstring& parentId) {
  UpdateAttribs();
  out << "<Entry";
  VepXMLTools::WriteAttribute(out, "id", BomXmlText(id), true);
  VepXMLTools::WriteAttribute(out, "parent", BomXmlText(parentId), false);
  VepXMLTools::WriteAttributeBool(out, "node", HasChildren() ? 1 : 0);
  VepXMLTools::WriteAttribute(out, "number", BomXmlText(articleData.GetOrderNumber()), true);
  VepXMLTools::WriteAttributeInt(out, "quantity", quantity);
  if (attribs.GetCount() > 0 || HasChildren()) {
    out << ">\n";
    // A reader gives every attribute left out of the file a new entry's value ("-1" for the measures): an
    // empty value is written where that value is not empty, so a measure the entry had empty (a configured
    // article without width) comes back empty and the entry read back still equals its configuration.
    static const CBOMEntryAttribMap readBack = [] {
      CBOMEntry fresh;
      fresh.CreateAttribs();
      return fresh.attribs;
    }();
    attribs.WriteXml(out, &readBack);
    out << "</Entry>\n";
  } else {
    out << "/>\n";
  }
  for (CBOMEntry& child : children) child.WriteXml(out, id);
}
