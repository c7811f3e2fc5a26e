// Bill-of-materials file dispatcher.
#include "configurator/bom/bom_io_util.h"

#include "configurator/bom/bom_util.h"
#include "configurator/catalogue/container/data_container.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"

std::string CBOMIOUtil::NormalizeFormatId(const std::string& formatId) {
  std::string id = formatId;
  for (char& ch : id) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return id;
}

void CBOMIOUtil::RefreshArticleData() { CBOMUtil(DataContainer, Bom).RefreshArticleData(nullptr); }

void CBOMIOUtil::SetWithPrices(bool withPrices) { TextList.SetWithPrices(withPrices); }

bool CBOMIOUtil::Save(const std::string& formatId, const std::wstring& path) {
  if (Bom == nullptr) return false;
  RefreshArticleData();
  const std::string id = NormalizeFormatId(formatId);
  const std::string narrow = ToNarrow(path);
  if (id == "vepxml") return WriteVepXml(narrow);
  if (id == "iff") return SaveIff(narrow);
  if (id == "ascii") return SaveAscii(narrow);
  if (id == "varolet") return SaveVarolet(narrow);
  return false;
}

bool CBOMIOUtil::ReadReplacing(const std::string& id, const std::string& path) {
  if (Bom == nullptr) return false;
  // What Clear keeps (edit entry, creator, language, creation date) stays; the rest comes from the file.
  // The entries are set aside while the header is copied, since Clear drops them anyway.
  std::vector<CBOMEntry> entries = std::move(Bom->GetEntries());
  CBOM scratch(*Bom);
  Bom->GetEntries() = std::move(entries);
  scratch.Clear();
  if (!ReadInto(id, path, scratch)) return false;
  *Bom = std::move(scratch);
  return true;
}

bool CBOMIOUtil::ReadInto(const std::string& id, const std::string& path, CBOM& target) {
  if (id == "vepxml") {
    bool rejected = false;
    return XmlReader.Read(path, &target, CheckCreator, &rejected) && !rejected;
  }
  if (id == "iff") {
    int error = 0;
    std::vector<CBOMEntry> entries = ChunkFile.Read(path, error);
    if (error != 0) return false;
    target.AddEntries(std::move(entries));
    return true;
  }
  return false;
}

bool CBOMIOUtil::Load(const std::string& formatId, const std::wstring& path) {
  if (Bom == nullptr) return false;
  const std::string id = NormalizeFormatId(formatId);
  const std::string narrow = ToNarrow(path);
  bool ok = false;
  if (id == "vepxml") ok = ReadVepXml(narrow);
  if (id == "iff") ok = LoadIff(narrow);
  if (ok) RefreshArticleData();
  return ok;
}

bool CBOMIOUtil::Append(const std::string& formatId, const std::wstring& path) {
  if (Bom == nullptr) return false;
  const std::string id = NormalizeFormatId(formatId);
  const std::string narrow = ToNarrow(path);
  bool ok = false;
  if (id == "vepxml") ok = AppendVepXml(narrow);
  if (id == "iff") ok = AppendIff(narrow);
  if (ok) RefreshArticleData();
  return ok;
}

bool CBOMIOUtil::WriteVepXml(const std::string& path) { return Bom != nullptr && Bom->WriteVepXml(path, false); }

bool CBOMIOUtil::ReadVepXml(const std::string& path) { return ReadReplacing("vepxml", path); }

bool CBOMIOUtil::AppendVepXml(const std::string& path) {
  if (Bom == nullptr) return false;
  // Only the creator travels into the scratch bill, for the creator check; the file's header is dropped.
  CBOM scratch;
  scratch.SetCreatorName(Bom->GetCreatorName());
  scratch.SetCreatorId(Bom->GetCreatorId());
  if (!ReadInto("vepxml", path, scratch)) return false;
  Bom->AddEntries(std::move(scratch.GetEntries()));
  return true;
}

bool CBOMIOUtil::SaveIff(const std::string& path) {
  return Bom != nullptr && ChunkFile.Write(path, Bom->GetEntries()) != -1;
}

bool CBOMIOUtil::LoadIff(const std::string& path) { return ReadReplacing("iff", path); }

bool CBOMIOUtil::AppendIff(const std::string& path) { return Bom != nullptr && ReadInto("iff", path, *Bom); }

bool CBOMIOUtil::SaveAscii(const std::string& path) {
  if (Bom == nullptr) return false;
  TextList.SetOnDemandText(DataContainer != nullptr ? DataContainer->GetText(L"Text_OnDemand") : std::wstring());
  return TextList.Export(path, Bom->GetEntries(), DataContainer) == 1;
}

bool CBOMIOUtil::SaveVarolet(const std::string& path) { return OrderFile.Export(Bom, path); }

CExtBOMIOUtil::CExtBOMIOUtil() : Exporter(std::make_unique<CLLExporterVep>()) { CheckCreator = true; }

CExtBOMIOUtil::~CExtBOMIOUtil() { Exporter.reset(); }

void CExtBOMIOUtil::SetWithPrices(bool withPrices) {
  CBOMIOUtil::SetWithPrices(withPrices);
  Exporter->SetWithPrices(withPrices);
}

bool CExtBOMIOUtil::Save(const std::string& formatId, const std::wstring& path) {
  const std::string id = NormalizeFormatId(formatId);
  if (id == "listlabel") {
    RefreshArticleData();
    return Print(path);
  }
  return CBOMIOUtil::Save(formatId, path);
}

bool CExtBOMIOUtil::SaveWithOptions(const std::string& formatId, const std::wstring& path,
                                    const std::string& outputKind, std::uintptr_t parentWindow) {
  OutputKind = outputKind;
  ParentWindow = parentWindow;
  return Save(formatId, path);
}

bool CExtBOMIOUtil::Print(const std::wstring& path) {
  auto text = [this](const wchar_t* key) {
    return DataContainer != nullptr ? DataContainer->GetText(key) : std::wstring();
  };
  Exporter->SetCaption(DataContainer != nullptr ? DataContainer->GetApplicationTitle() : std::wstring());
  Exporter->SetOnDemandText(text(L"Text_OnDemand"));
  Exporter->SetPrintingStartText(text(L"Text_LLPrintingStart"));
  Exporter->SetPrintingOnText(text(L"Text_LLPrintingOn"));
  Exporter->SetPrintOptionsText(text(L"Text_LLPrintOptions"));
  Exporter->SetPrintErrorText(text(L"Text_LLPrintError"));
  return Exporter->Print(path, Bom, DataContainer, platform::utf8_to_wide(OutputKind), ParentWindow) == 1;
}
