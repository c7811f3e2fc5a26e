// The reader of a start-options file: an XML file, written by whoever starts the configurator, that says
// what to open or build, with which parameters, in which language, which output jobs run without the
// user and how the log is set up. Each element is handled where it stands (no stack of open elements);
// the elements after a model element fill its entry until an end tag hands the entry to the request.
#pragma once

#include <string>

#include "configurator/catalogue/container/parser_base.h"
#include "configurator/kernel_client/vep_assembler.h"
#include "configurator/request/batch_gen_entry.h"

class CGUIExternalStart;

class CGUIStartOptionsParser : public CParserBase {
 public:
  // The request is borrowed and outlives the reader.
  explicit CGUIStartOptionsParser(CGUIExternalStart& request) : Request(request) {}

  // True when the whole file was read. An empty path returns false before anything changes; otherwise
  // the request is reset first, and what was read before an error stays in it. The parse refuses DTDs
  // and entities from outside the file and internal entity declarations, and limits nesting. On failure
  // `reason`, when given, names the file and why ("<file>:<line>:<column>: <reason>", "<file>: <reason>").
  bool Parse(const std::string& path, std::string* reason = nullptr);

  // The reader the GUI helper is given: a fresh parser for the request, run once on the file.
  static bool ReadInto(const std::string& path, CGUIExternalStart& request, std::string* reason = nullptr);

  void startElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname,
                    const xercesc::Attributes& attributes) override;
  void endElement(const XMLCh* const uri, const XMLCh* const localname, const XMLCh* const qname) override;

 private:
  void StartPart(const std::string& element, const xercesc::Attributes& attributes);
  void StartParamList(const xercesc::Attributes& attributes);
  void StartParam(const xercesc::Attributes& attributes);
  void StartTransform(const xercesc::Attributes& attributes, int kind);
  void StartRequestValue(const std::string& element, const xercesc::Attributes& attributes);
  void HandOverEntry(bool requireModelName);

  CGUIExternalStart& Request;
  CVepAssemblerModelEntry Entry;
  bool Ordered = false;
  BatchGenEntry Job;
};
