// The vepxml reader.
#include "configurator/bom/bom_xerces_reader.h"

#include <xercesc/sax/SAXException.hpp>

#include "configurator/services/kernel_parsers.h"
#include "configurator/services/vep_string_util.h"

void CBOMXercesHandler::SetBOM(CBOM* bom) {
  Bom = bom;
  Identifiers.clear();
  Current.reset();
  if (Bom == nullptr) return;
  std::vector<CBOMEntry>& entries = Bom->GetEntries();
  TopLevel.Build(entries);
  Path path;
  for (int position = 0; position < static_cast<int>(entries.size()); ++position) {
    path.assign(1, position);
    RememberTree(entries[static_cast<std::size_t>(position)], path);
  }
}

void CBOMXercesHandler::RememberTree(const CBOMEntry& entry, Path& path) {
  Remember(entry.id, path);
  for (int position = 0; position < static_cast<int>(entry.children.size()); ++position) {
    path.push_back(position);
    RememberTree(entry.children[static_cast<std::size_t>(position)], path);
    path.pop_back();
  }
}

void CBOMXercesHandler::Remember(const std::wstring& identifier, const Path& path) {
  // Positions only ever get appended, so paths stay valid, and comparing them compares depth-first order.
  const auto [place, added] = Identifiers.emplace(identifier, path);
  if (!added && path < place->second) place->second = path;
}

CBOMEntry* CBOMXercesHandler::Resolve(const Path& path) {
  std::vector<CBOMEntry>* list = &Bom->GetEntries();
  CBOMEntry* entry = nullptr;
  for (const int position : path) {
    entry = &(*list)[static_cast<std::size_t>(position)];
    list = &entry->children;
  }
  return entry;
}

void CBOMXercesHandler::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                     const xercesc::Attributes& attributes) {
  if (!Active || Bom == nullptr) return;
  const std::string element = LowerName(localname);
  if (element == "entry") {
    StartEntry(attributes);
  } else if (element == "entryattrib") {
    if (!Current) return;
    std::wstring name, value;
    ForEachAttribute(attributes, [&](const std::string& attribute, const std::wstring& text) {
      if (attribute == "id") name = text;
      if (attribute == "value") value = text;
    });
    if (CBOMEntryAttrib* stored = Resolve(*Current)->GetAttrib(name)) stored->SetValue(value);
  } else if (element == "creator") {
    std::wstring name, id;
    ForEachAttribute(attributes, [&](const std::string& attribute, const std::wstring& text) {
      if (attribute == "id") id = text;
      if (attribute == "name") name = text;
    });
    if (CheckCreator && id != Bom->GetCreatorId()) {
      Active = false;
      Rejected = true;
    } else {
      Bom->SetCreatorName(name);
    }
  } else {
    CBOM& b = *Bom;
    ForEachAttribute(attributes, [&](const std::string& attribute, const std::wstring& text) {
      if (element == "creationdate" && attribute == "value") b.SetCreationDate(text);
      if (element == "lang" && attribute == "shortid") b.SetLanguageId(ToInt(text));
      if (element == "lang" && attribute == "language") b.SetLanguageText(text);
      if (element == "currency" && attribute == "value") b.SetCurrency(text);
      if (element == "discount" && attribute == "value") b.SetDiscount(CVepStringUtil::WStringToDouble(text));
      if (element == "customerordernumber" && attribute == "value") b.SetCustomerOrderNumber(text);
      if (element == "remark" && attribute == "value") b.SetRemark(text);
      if (element == "customer") {
        if (attribute == "name") b.SetCustomerName(text);
        if (attribute == "address") b.SetCustomerAddress(text);
        if (attribute == "number") b.SetCustomerNumber(text);
      }
      if (element == "shipment") {
        if (attribute == "name") b.SetShipmentName(text);
        if (attribute == "address") b.SetShipmentAddress(text);
      }
      if (element == "responsible") {
        if (attribute == "title") b.SetResponsibleTitle(text);
        if (attribute == "firstname") b.SetResponsibleFirstname(text);
        if (attribute == "name") b.SetResponsibleName(text);
        if (attribute == "phone") b.SetResponsiblePhone(text);
        if (attribute == "fax") b.SetResponsibleFax(text);
        if (attribute == "email") b.SetResponsibleEmail(text);
      }
    });
  }
}

void CBOMXercesHandler::StartEntry(const xercesc::Attributes& attributes) {
  Current.reset();
  CBOMEntry entry;
  entry.CreateAttribs();
  std::wstring parent;
  ForEachAttribute(attributes, [&](const std::string& attribute, const std::wstring& text) {
    if (attribute == "id") {
      entry.SetId(text);
    } else if (attribute == "parent") {
      parent = text;
    } else if (attribute == "node") {
      entry.node = ToBool(text);
    } else if (attribute == "number") {
      entry.articleData.SetOrderNumber(text);
      if (CBOMEntryAttrib* stored = entry.GetAttrib(L"order number")) stored->SetValue(text);
    } else if (attribute == "quantity") {
      entry.quantity = ToInt(text);
    }
  });
  entry.deletable = parent.empty();
  const std::wstring identifier = entry.id;

  const auto parentPlace = parent.empty() ? Identifiers.end() : Identifiers.find(parent);
  if (parentPlace != Identifiers.end()) {
    Path path = parentPlace->second;
    if (static_cast<int>(path.size()) >= kMaxBomEntryDepth)
      throw xercesc::SAXException(u"The bill of materials nests its entries too deeply.");
    CBOMEntry* owner = Resolve(path);
    owner->AddChild(entry, false);
    if (path.size() == 1) TopLevel.Update(Bom->GetEntries(), path.front());
    path.push_back(owner->GetChildCount() - 1);
    Remember(identifier, path);
  } else {
    std::vector<CBOMEntry>& entries = Bom->GetEntries();
    const std::size_t before = entries.size();
    AddEntryMerged(entries, TopLevel, std::move(entry));
    if (entries.size() > before) Remember(identifier, Path(1, static_cast<int>(before)));
  }
  if (const auto found = Identifiers.find(identifier); found != Identifiers.end()) Current = found->second;
}

void CBOMXercesHandler::endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) {
  if (Bom == nullptr || !Current || LowerName(localname) != "entry") return;
  Resolve(*Current)->ApplyAttribs();
  if (Current->size() == 1) TopLevel.Update(Bom->GetEntries(), Current->front());
  Current.reset();
}

bool CBOMXercesReader::Read(const std::string& path, CBOM* bom, bool checkCreator, bool* creatorRejected) {
  if (creatorRejected != nullptr) *creatorRejected = false;
  if (bom == nullptr || path.empty()) return false;
  CBOMXercesHandler handler;
  handler.SetBOM(bom);
  handler.SetCheckCreator(checkCreator);
  const bool parsed = CKernelParsers::ParseWith(path, handler);
  if (creatorRejected != nullptr) *creatorRejected = handler.CreatorRejected();
  return parsed;
}
