// Name/value parameters and their list.
#include "configurator/kernel_client/vep_parameter.h"

#include "configurator/services/vep_xml_helper_tools.h"

bool CVepParameter::WriteXmlElement(std::string& text, const std::string& element, const std::string& nameAttribute,
                                    const std::string& valueAttribute) const {
  if (element.empty()) return false;
  text += '<';
  text += element;
  for (const auto& [attribute, value] : {std::pair{&nameAttribute, &Name}, std::pair{&valueAttribute, &Value}}) {
    text += ' ';
    text += *attribute;
    text += "=\"";
    text += VepXMLHelperTools::EscapeXmlW(*value, 6, true);
    text += '"';
  }
  text += "/>\n";
  return true;
}

int CVepParameterList::Add(const CVepParameter& parameter) {
  Parameters.push_back(parameter);
  return static_cast<int>(Parameters.size()) - 1;
}

int CVepParameterList::AddNameValue(const std::wstring& name, const std::wstring& value) {
  return Add(CVepParameter(name, value));
}

void CVepParameterList::SetValue(const std::wstring& name, const std::wstring& value) {
  for (CVepParameter& parameter : Parameters) {
    if (parameter.GetNameRef() == name) {
      parameter.SetValue(value);
      return;
    }
  }
  AddNameValue(name, value);
}

CVepParameter* CVepParameterList::GetAt(int index) {
  return static_cast<std::size_t>(index) < Parameters.size() ? &Parameters[static_cast<std::size_t>(index)] : nullptr;
}

const CVepParameter* CVepParameterList::GetAt(int index) const {
  return const_cast<CVepParameterList*>(this)->GetAt(index);
}
