// Printing, previewing and exporting the bill of materials through the report engine: the job with its
// options, the report's variables (order and customer data, translated labels), one row per entry with
// children below their parent ("2.1"), the print loop with the engine's progress box, and the output
// kinds "PRINT", "PRINTPREVIEW", "XLS" and "PDF" (any other text lets the user choose). The layout is a
// project file of the engine that the caller names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "configurator/bom/bom.h"

class CDataContainer;
class CLLEngine;

class CListLabelExporterBase {
 public:
  CListLabelExporterBase() = default;
  CListLabelExporterBase(const CListLabelExporterBase&) = delete;
  CListLabelExporterBase& operator=(const CListLabelExporterBase&) = delete;

  virtual void Reserved() {}
  virtual void DefineAll(bool flag);
  virtual ~CListLabelExporterBase();
  virtual void DefineTables(bool) {}
  virtual void DefineFieldLabels(bool) {}
  virtual void DefineDefaultVariables(bool) {}

  void SetCaption(std::wstring caption) { Caption = std::move(caption); }
  // The engine language of a program language code: 50 (none) -1, German 0, French 18, every other 1.
  static int MapLanguage(int language);
  bool EndJob();
  int GetJob() const { return Job; }

 protected:
  // Binds the engine when this exporter does not hold it yet; false when it cannot be loaded.
  bool BindEngine();

  int Job = 0;
  std::uintptr_t ParentWindow = 0;
  std::wstring StatusText;
  std::wstring PrinterName;
  std::wstring PrinterPort;
  std::wstring Caption;
  bool EngineBound = false;
  std::shared_ptr<CLLEngine> Engine;
};

class CLLExporter : public CListLabelExporterBase {
 public:
  // 1 when the print ran to its end, 0 when it could not start or the user cancelled before the rows.
  virtual int Print(std::wstring projectPath, CBOM* bom, CDataContainer* container, std::wstring outputKind,
                    std::uintptr_t parentWindow) = 0;
  virtual bool EndFields(CBOM* bom, CDataContainer* container) = 0;
  virtual bool DefineVariables(CBOM* bom, CDataContainer* container) = 0;
  virtual void PrintEntries(const std::vector<CBOMEntry>& entries, const std::wstring& prefix, int multiplier) = 0;
  // The texts of one row, in the order of the report's fields.
  struct RowTexts {
    std::wstring position, orderNumber, description, dimensions, length, weight, price, additionalPrice, preview;
    int quantity = 0;
  };
  virtual bool DefineFields(const RowTexts& row) = 0;

  bool Init(CBOM* bom, CDataContainer* container, std::uintptr_t parentWindow);
  // Defines the variable only when the project uses it.
  void DefineVariableIfUsed(const std::wstring& name, const std::wstring& value);
  bool JobEnded() const { return Job <= 0; }

 protected:
  int EntryCount = 0;
  int RowsPrinted = 0;
  CDataContainer* DataContainer = nullptr;
};

class CLLExporterVep : public CLLExporter {
 public:
  ~CLLExporterVep() override = default;
  void DefineAll(bool flag) override;
  void DefineTables(bool flag) override;
  void DefineFieldLabels(bool flag) override;
  void DefineDefaultVariables(bool flag) override;
  int Print(std::wstring projectPath, CBOM* bom, CDataContainer* container, std::wstring outputKind,
            std::uintptr_t parentWindow) override;
  bool EndFields(CBOM* bom, CDataContainer* container) override;
  bool DefineVariables(CBOM* bom, CDataContainer* container) override;
  void PrintEntries(const std::vector<CBOMEntry>& entries, const std::wstring& prefix, int multiplier) override;
  bool DefineFields(const RowTexts& row) override;

  void SetOnDemandText(std::wstring text) { OnDemandText = std::move(text); }
  void SetPrintingStartText(std::wstring text) { PrintingStartText = std::move(text); }
  // A format from the catalogue: two "%s", printer name then port, filled without printf.
  void SetPrintingOnText(std::wstring text) { PrintingOnFormat = std::move(text); }
  void SetPrintOptionsText(std::wstring text) { PrintOptionsText = std::move(text); }
  void SetPrintErrorText(std::wstring text) { PrintErrorText = std::move(text); }
  void SetWithPrices(bool withPrices) { WithPrices = withPrices; }

  std::wstring GetExportPath() const { return ExportPath; }
  // The folder the next export is offered (one kept from an earlier run of the program).
  void SetExportPath(std::wstring path) { ExportPath = std::move(path); }
  bool GetShowResult() const { return ShowResult; }
  std::wstring GetPdfFileName() const { return PdfFileName; }
  std::wstring GetExcelFileName() const { return ExcelFileName; }

 private:
  std::wstring OnDemandText;
  std::wstring ExportPath;
  std::wstring PdfFileName = L"BOM.pdf";
  // The workbook is an xlsx one, so its names end in ".xlsx".
  std::wstring ExcelFileName = L"BOM.xlsx";
  std::wstring PrintingOnFormat;
  std::wstring PrintingStartText;
  std::wstring PrintOptionsText;
  std::wstring PrintErrorText;
  bool ShowResult = true;
  bool WithPrices = false;
  int PageCounter = 2;

  // A text and, on a line of its own, the engine's reason for the error in a message box.
  void ShowWithReason(std::wstring text, int error);
  // The print error text and the engine's reason for the error in a message box.
  void ShowPrintError(int error);
  // The catalogue's text of a failed export with the file, and the engine's reason, in a message box.
  void ShowExportError(int error, const std::wstring& kind, const std::wstring& folder);
};
