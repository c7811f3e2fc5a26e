#include "configurator/output/gui_start_options_parser.h"

#include "configurator/request/gui_external_start.h"
#include "configurator/services/kernel_parsers.h"
#include "formats/xml/xerces_support.h"
#include "platform/text_conversion.h"

namespace {

// The start types a file may give; any other number reads as none.
int MapStartType(long value) { return value >= 1 && value <= 5 ? static_cast<int>(value) : 0; }

}  // namespace

bool CGUIStartOptionsParser::Parse(const std::string& path, std::string* reason) {
  if (path.empty()) {
    if (reason != nullptr) *reason = "no file named";
    return false;
  }
  if (!xerces_support::Initialise()) {
    if (reason != nullptr) *reason = path + ": the XML library cannot be set up";
    return false;
  }
  Request.Reset();
  return CKernelParsers::ParseWith(path, *this, reason);
}

bool CGUIStartOptionsParser::ReadInto(const std::string& path, CGUIExternalStart& request, std::string* reason) {
  CGUIStartOptionsParser parser(request);
  return parser.Parse(path, reason);
}

void CGUIStartOptionsParser::startElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const,
                                          const xercesc::Attributes& attributes) {
  const std::string element = LowerName(localname);
  if (element == "part") {
    Entry.Clear();
    StartPart(element, attributes);
  } else if (element == "article" || element == "group") {
    StartPart(element, attributes);
  } else if (element == "paramlist") {
    StartParamList(attributes);
  } else if (element == "param") {
    StartParam(attributes);
  } else if (element == "translate") {
    StartTransform(attributes, CVepAssemblerTransform::Translate);
  } else if (element == "rotate") {
    StartTransform(attributes, CVepAssemblerTransform::Rotate);
  } else if (element == "tarviklist") {
    Request.GetTarvikJobs().Clear();
  } else if (element == "tarvik") {
    Job.Clear();
    ForEachAttribute(attributes, [this](const std::string& name, const std::wstring& value) {
      if (name == "value") Job.SetDriver(value);
    });
  } else if (element == "setting") {
    CVepParameter setting;
    ForEachAttribute(attributes, [&setting](const std::string& name, const std::wstring& value) {
      if (name == "id") setting.SetName(value);
      if (name == "value") setting.SetValue(value);
    });
    Job.AddParam(setting);
  } else if (element == "logging") {
    Job.Clear();
    ForEachAttribute(attributes, [this](const std::string& name, const std::wstring& value) {
      if (name == "file") Request.SetLoggingFile(value);
      if (name == "level") Request.SetLoggingLevel(value);
    });
  } else {
    StartRequestValue(element, attributes);
  }
}

void CGUIStartOptionsParser::endElement(const XMLCh* const, const XMLCh* const localname, const XMLCh* const) {
  const std::string element = LowerName(localname);
  if (element == "part" || element == "assembly") {
    HandOverEntry(true);
  } else if (element == "article" || element == "group") {
    HandOverEntry(false);
  } else if (element == "tarvik") {
    Request.GetTarvikJobs().Append(Job);
  }
}

// "part" names the model; "article" and "group" name the request's article or product group, which
// drops the model entries collected so far. All three may give the entry's language.
void CGUIStartOptionsParser::StartPart(const std::string& element, const xercesc::Attributes& attributes) {
  ForEachAttribute(attributes, [this, &element](const std::string& name, const std::wstring& value) {
    if (name == "nlang") {
      Entry.GetLanguage().SetLanguageCode(static_cast<int>(ToLong(value)));
    } else if (name == "model" && element == "part") {
      Entry.SetModelName(value);
    } else if (name == "name" && element == "article") {
      Request.SetArticleNumber(value);
    } else if (name == "name" && element == "group") {
      Request.SetProductGroupId(static_cast<int>(ToLong(value)));
    }
  });
}

void CGUIStartOptionsParser::StartParamList(const xercesc::Attributes& attributes) {
  Entry.GetParams().clear();
  Entry.GetTransforms().clear();
  ForEachAttribute(attributes, [this](const std::string& name, const std::wstring& value) {
    if (name != "order") return;
    Ordered = ToLowerCopy(ToNarrow(value)) == "true";
    Entry.SetOrdered(Ordered);
  });
}

void CGUIStartOptionsParser::StartParam(const xercesc::Attributes& attributes) {
  CVepAssemblerParam parameter;
  ForEachAttribute(attributes, [&parameter](const std::string& name, const std::wstring& value) {
    if (name == "name") parameter.Name = value;
    if (name == "value") parameter.Value = value;
    if (name == "label") parameter.Label = value;
    if (name == "index") parameter.Index = ToInt(value);
  });
  // Without an order the position follows the file (-1, 0, 1, ...); an ordered list sorts by value order
  // alone, so every parameter gets -1.
  parameter.Position = Ordered ? -1 : static_cast<int>(Entry.GetParams().size()) - 1;
  Entry.GetParams().push_back(parameter);
}

void CGUIStartOptionsParser::StartTransform(const xercesc::Attributes& attributes, int kind) {
  CVepAssemblerTransform transform;
  transform.Kind = kind;
  ForEachAttribute(attributes, [&transform](const std::string& name, const std::wstring& value) {
    if (name == "x") transform.X = ToDouble(ToNarrow(value));
    if (name == "y") transform.Y = ToDouble(ToNarrow(value));
    if (name == "z") transform.Z = ToDouble(ToNarrow(value));
  });
  Entry.GetTransforms().push_back(transform);
}

void CGUIStartOptionsParser::StartRequestValue(const std::string& element, const xercesc::Attributes& attributes) {
  ForEachAttribute(attributes, [this, &element](const std::string& name, const std::wstring& value) {
    if (element == "guilanguage" && name == "value") {
      Request.SetGuiLanguage(static_cast<int>(ToLong(value)));
    } else if (element == "starttype" && name == "value") {
      Request.SetStartType(MapStartType(ToLong(value)));
    } else if (element == "bomfile" && name == "value") {
      Request.SetBomFile(value);
    } else if (element == "bomclear" && name == "value") {
      Request.SetBomClear(IsTrue(ToNarrow(value)));
    } else if (element == "windowoffset" && name == "x") {
      Request.SetWindowOffsetX(ToInt(value));
    } else if (element == "windowoffset" && name == "y") {
      Request.SetWindowOffsetY(ToInt(value));
    } else if (element == "action" && name == "value") {
      Request.SetAction(CGUIExternalStart::ParseAction(value));
    }
  });
}

void CGUIStartOptionsParser::HandOverEntry(bool requireModelName) {
  Request.AddModelEntry(Entry, requireModelName);
  Entry.Clear();
}
