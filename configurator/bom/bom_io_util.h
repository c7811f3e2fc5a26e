// The file dispatcher of the bill of materials: saves, loads and appends the bill by format id ("vepxml",
// "iff", "ascii", "varolet"; "listlabel" prints through the report engine in CExtBOMIOUtil), refreshing the
// article data from the catalogue before every save and after every load or append. Results are plain
// true or false; messages are the caller's. A load reads into a scratch bill and replaces the bill only
// when the whole file was read, so a bad file never costs the user an unsaved bill.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "configurator/bom/bom.h"
#include "configurator/bom/bom_ascii_exporter.h"
#include "configurator/bom/bom_xerces_reader.h"
#include "configurator/bom/iff.h"
#include "configurator/bom/ll_exporter.h"
#include "configurator/bom/pclink_export.h"

class CDataContainer;

class CBOMIOUtil {
 public:
  CBOMIOUtil() = default;
  CBOMIOUtil(const CBOMIOUtil&) = delete;
  CBOMIOUtil& operator=(const CBOMIOUtil&) = delete;

  virtual bool Save(const std::string& formatId, const std::wstring& path);
  // Adds the file's entries to the bill (equal entries merge); the bill's own header stays.
  virtual bool Append(const std::string& formatId, const std::wstring& path);
  // Replaces the bill's entries and header by the file's; on failure the bill is as it was.
  virtual bool Load(const std::string& formatId, const std::wstring& path);
  virtual void SetWithPrices(bool withPrices);
  virtual ~CBOMIOUtil() = default;
  virtual bool WriteVepXml(const std::string& path);
  virtual bool AppendVepXml(const std::string& path);
  virtual bool ReadVepXml(const std::string& path);

  void SetDataContainer(CDataContainer* container) { DataContainer = container; }
  void SetBOM(CBOM* bom) { Bom = bom; }
  CBOM* GetBOM() const { return Bom; }
  CPCLinkExport& GetOrderFileWriter() { return OrderFile; }

  static std::string NormalizeFormatId(const std::string& formatId);
  void RefreshArticleData();
  bool SaveIff(const std::string& path);
  bool LoadIff(const std::string& path);
  bool AppendIff(const std::string& path);
  bool SaveAscii(const std::string& path);
  bool SaveVarolet(const std::string& path);

 protected:
  CDataContainer* DataContainer = nullptr;
  CBOM* Bom = nullptr;
  CPCLinkExport OrderFile;
  IFF ChunkFile;
  CBOMAsciiExporter TextList;
  CBOMXercesReader XmlReader;
  bool CheckCreator = false;

 private:
  // Reads into a cleared copy of the bill and puts it in the bill's place only when the read succeeded.
  bool ReadReplacing(const std::string& formatId, const std::string& path);
  // Reads the file into the bill through the format's reader; false for a format that cannot be read.
  bool ReadInto(const std::string& formatId, const std::string& path, CBOM& target);
};

class CExtBOMIOUtil : public CBOMIOUtil {
 public:
  CExtBOMIOUtil();
  ~CExtBOMIOUtil() override;

  bool Save(const std::string& formatId, const std::wstring& path) override;
  void SetWithPrices(bool withPrices) override;
  // Keeps the output kind ("PRINT", "PRINTPREVIEW", "XLS" or "PDF") and the parent window for "listlabel",
  // then saves.
  virtual bool SaveWithOptions(const std::string& formatId, const std::wstring& path, const std::string& outputKind,
                               std::uintptr_t parentWindow);
  // Printing and export through the report engine with the project file at path: the exporter gets the
  // application title and the translated texts, then prints with the stored output kind and window.
  virtual bool Print(const std::wstring& path);
  CLLExporterVep& GetExporter() { return *Exporter; }

  std::string GetOutputKind() const { return OutputKind; }
  std::uintptr_t GetParentWindow() const { return ParentWindow; }

 private:
  std::string OutputKind;
  std::uintptr_t ParentWindow = 0;
  std::unique_ptr<CLLExporterVep> Exporter;
};
