// Output types of the layout file and the output element.
#include "formats/layout/tarvik_lite_output.h"

#include <array>

#include "formats/layout/tarvik_lite_xml.h"

namespace {

// Describes one output file of the generator and writes its element. A single table pairs each
// type's name with its extension, and Entry turns a type number into its row for GetExtension,
// TypeName and ParseType, so the three cannot disagree. Write then uses the type to decide whether
// raster and driver options follow.
struct TypeEntry {
  const char* name;
  const char* extension;
};
// The rows stand in the order of the enum from TYPE_BMP on, since type minus 1 is the index:
// TYPE_PDF is 7 and finds row 6, ".pdf". A new type needs its row here, its enum value and a wider
// range in Entry and ParseType.
constexpr std::array<TypeEntry, 10> kTypes{{{"BMP", ".bmp"},
                                            {"DWG", ".dwg"},
                                            {"DXF", ".dxf"},
                                            {"EMF", ".emf"},
                                            {"GIF", ".gif"},
                                            {"JPG", ".jpg"},
                                            {"PDF", ".pdf"},
                                            {"PNG", ".png"},
                                            {"TGA", ".tga"},
                                            {"TIF", ".tif"}}};

const TypeEntry* Entry(int type) {
  return type >= 1 && type <= 10 ? &kTypes[static_cast<std::size_t>(type - 1)] : nullptr;
}

}  // namespace

std::string CTarvikLiteOutput::GetExtension() const {
  const TypeEntry* entry = Entry(OutputType);
  return entry == nullptr ? std::string() : entry->extension;
}

std::string CTarvikLiteOutput::TypeName(int type) {
  const TypeEntry* entry = Entry(type);
  return entry == nullptr ? std::string() : entry->name;
}

int CTarvikLiteOutput::ParseType(const std::string& text) {
  const std::string lower = tarvik_xml::Lower(text);
  for (int type = 1; type <= 10; ++type) {
    // Entry is not null for 1 to 10, so the name can be used without a test.
    if (lower == tarvik_xml::Lower(Entry(type)->name)) return type;
  }
  return TYPE_NONE;
}

bool CTarvikLiteOutput::HasPixelOptions(int type) {
  return type != TYPE_DWG && type != TYPE_DXF && type != TYPE_EMF && type != TYPE_PDF;
}

bool CTarvikLiteOutput::Write(std::ostream& out) const {
  out << "<output";
  tarvik_xml::Attribute(out, "file", File);
  tarvik_xml::Attribute(out, "type", TypeName(OutputType));
  tarvik_xml::FlagAttribute(out, "option_view", OptionView);
  // DWG, DXF, EMF and PDF outputs end here as an empty element, so their driver options are not
  // written either.
  if (!HasPixelOptions(OutputType)) {
    out << "/>\n";
    return true;
  }
  out << ">\n<pixopt";
  tarvik_xml::IntAttribute(out, "width", PixelOptions.Width);
  tarvik_xml::IntAttribute(out, "height", PixelOptions.Height);
  // The colour is escaped like every other text, so a stored quotation mark cannot end the attribute.
  tarvik_xml::Attribute(out, "color", PixelOptions.Color);
  out << "/>\n";
  for (int i = 0; i < DriverOptions.GetCount(); ++i) {
    const CTarvikLiteParam* option = DriverOptions.GetAt(i);
    tarvik_xml::ParameterElement(out, "driveroption", "name", "value", option->GetNameRef(), option->GetValueRef());
  }
  out << "</output>\n";
  return true;
}
