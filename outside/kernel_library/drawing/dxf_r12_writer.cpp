// DXF R12 writer of 2D scenes. R12 is the form every DXF reader takes, the print program's included.
// Texts are 7-bit: other characters go out as \U+XXXX, which R12 readers turn back into the character.
#include "outside/kernel_library/drawing/dxf_r12_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

#include "kernel/base/qn_utf.h"
#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_layer.h"
#include "kernel/scene/qn_geom_part.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/drawing/drawing_output.h"
#include "outside/kernel_library/drawing/drawing_style.h"

namespace qnlab::drawing {
namespace {

class dxf_out {
 public:
  void group(int code, std::string_view value) {
    text_ += std::to_string(code);
    text_ += '\n';
    text_ += value;
    text_ += '\n';
  }
  void group(int code, int value) { group(code, std::to_string(value)); }
  void real(int code, double value) {
    if (!std::isfinite(value) || std::fabs(value) < 1e-10) value = 0;
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string_view number(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    if (number.empty()) number = "0.0";
    // Trailing zeros say nothing; keep one digit after the point.
    while (number.size() > 2 && number.back() == '0' && number[number.size() - 2] != '.') number.remove_suffix(1);
    group(code, number);
  }
  void point(int code, double x, double y) {
    real(code, x);
    real(code + 10, y);
    real(code + 20, 0);
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

// DXF names: printable ASCII without the characters R12 forbids in table names.
std::string dxf_name(std::u16string_view name) {
  std::string result;
  for (char16_t c : name) {
    const bool allowed = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                         c == u'_' || c == u'-' || c == u'$';
    result += allowed ? static_cast<char>(std::toupper(static_cast<int>(c))) : '_';
  }
  return result.empty() ? "0" : result;
}

std::string dxf_text_value(std::u16string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    if (c < 0x20) {
      result += ' ';
    } else if (c == 0x2300) {
      // The diameter sign as every DXF font draws it.
      result += "%%c";
    } else if (c < 0x7F) {
      result += static_cast<char>(c);
    } else {
      char buffer[16];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint32_t>(c), 16);
      std::string hex(buffer, end);
      for (char& h : hex) h = static_cast<char>(std::toupper(static_cast<unsigned char>(h)));
      result += "\\U+" + std::string(hex.size() < 4 ? 4 - hex.size() : 0, '0') + hex;
    }
  }
  return result;
}

// LAYER_MAPPING: "from=to" pairs separated by ';', ',' or line ends; names compare without case.
std::map<std::string, std::string> layer_mapping(const export_option_map& options) {
  std::map<std::string, std::string> mapping;
  if (!option_switch(options, "ENABLE_MAPPING", false)) return mapping;
  const std::string text = option_text(options, "LAYER_MAPPING");
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(";,\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals != std::string::npos) {
      auto name_of = [](std::string_view part) {
        std::u16string wide;
        for (char c : part)
          if (c != ' ' && c != '\t' && c != '\r') wide += static_cast<char16_t>(static_cast<unsigned char>(c));
        return wide;
      };
      const std::u16string from = name_of(std::string_view(pair).substr(0, equals));
      const std::u16string to = name_of(std::string_view(pair).substr(equals + 1));
      if (!from.empty() && !to.empty()) mapping[dxf_name(from)] = dxf_name(to);
    }
    start = end + 1;
  }
  return mapping;
}

struct used_layer {
  std::string name;
  std::string source;  // the scene's name, before mapping
};

class dxf_r12_builder {
 public:
  dxf_r12_builder(const qnGeomScene& scene, const export_option_map& options)
      : scene_(scene), mapping_(layer_mapping(options)), blocks_(option_switch(options, "CREATE_BLOCK", false)) {}

  std::string build() {
    drawings_ = collect_drawings(scene_);
    gather_layers();
    header();
    tables();
    blocks();
    entities();
    out_.group(0, "EOF");
    return std::move(out_.text());
  }

 private:
  std::string mapped(std::u16string_view layer) {
    const std::string name = layer.empty() ? "0" : dxf_name(layer);
    auto it = mapping_.find(name);
    return it == mapping_.end() ? name : it->second;
  }

  void gather_layers() {
    auto add = [&](std::u16string_view source) {
      const std::string name = mapped(source);
      if (std::none_of(layers_.begin(), layers_.end(), [&](const used_layer& l) { return l.name == name; }))
        layers_.push_back({name, source.empty() ? "0" : dxf_name(source)});
    };
    add(u"");
    // The scene's own layer list first, so empty layers of a drawing survive, then what curves name.
    qnGeomLayerList* list = const_cast<qnGeomScene&>(scene_).get_layer_list();
    for (std::int32_t i = 0; list != nullptr && i < list->size(); ++i)
      if (const qnGeomLayer* layer = list->get_layer(i)) add(layer->get_name());
    for (const part_drawing& drawing : drawings_) {
      for (const qnGeomEntry2D* entry : drawing.entries) {
        for (std::int32_t i = 0; i < entry->curves().size(); ++i)
          if (auto* curve = geom_cast<qnGeomCurve2D>(entry->curves().get_item(i))) add(curve->layer);
        for (const qnGeomText2D& text : entry->texts) add(text.layer);
      }
    }
  }

  void header() {
    const bounds2d box = drawing_bounds(drawings_);
    out_.group(0, "SECTION");
    out_.group(2, "HEADER");
    out_.group(9, "$ACADVER");
    out_.group(1, "AC1009");
    out_.group(9, "$INSBASE");
    out_.point(10, 0, 0);
    out_.group(9, "$EXTMIN");
    out_.point(10, box.min_x, box.min_y);
    out_.group(9, "$EXTMAX");
    out_.point(10, box.max_x, box.max_y);
    out_.group(9, "$INSUNITS");
    out_.group(70, 4);  // millimetres
    out_.group(0, "ENDSEC");
  }

  void table_start(std::string_view name, int count) {
    out_.group(0, "TABLE");
    out_.group(2, name);
    out_.group(70, count);
  }

  void tables() {
    out_.group(0, "SECTION");
    out_.group(2, "TABLES");
    table_start("LTYPE", static_cast<int>(std::size(dxf_line_types)));
    for (const dxf_line_type_def& type : dxf_line_types) {
      out_.group(0, "LTYPE");
      out_.group(2, type.name);
      out_.group(70, 0);
      out_.group(3, type.description);
      out_.group(72, 65);
      out_.group(73, static_cast<int>(type.dashes.size()));
      double total = 0;
      for (double d : type.dashes) total += std::fabs(d);
      out_.real(40, total);
      for (double d : type.dashes) out_.real(49, d);
    }
    out_.group(0, "ENDTAB");
    table_start("LAYER", static_cast<int>(layers_.size()));
    for (const used_layer& layer : layers_) {
      const layer_look look = look_of_layer(layer.source);
      out_.group(0, "LAYER");
      out_.group(2, layer.name);
      out_.group(70, 0);
      out_.group(62, look.aci_color);
      out_.group(6, look.line_type);
    }
    out_.group(0, "ENDTAB");
    table_start("STYLE", 1);
    out_.group(0, "STYLE");
    out_.group(2, "STANDARD");
    out_.group(70, 0);
    out_.real(40, 0);
    out_.real(41, 1);
    out_.real(50, 0);
    out_.group(71, 0);
    out_.real(42, 2.5);
    out_.group(3, "txt");
    out_.group(4, "");
    out_.group(0, "ENDTAB");
    out_.group(0, "ENDSEC");
  }

  std::string block_name(std::size_t index) { return "PART_" + std::to_string(index + 1); }

  void blocks() {
    out_.group(0, "SECTION");
    out_.group(2, "BLOCKS");
    if (blocks_) {
      for (std::size_t i = 0; i < drawings_.size(); ++i) {
        out_.group(0, "BLOCK");
        out_.group(8, "0");
        out_.group(2, block_name(i));
        out_.group(70, 0);
        out_.point(10, 0, 0);
        out_.group(3, block_name(i));
        write_drawing(drawings_[i]);
        out_.group(0, "ENDBLK");
        out_.group(8, "0");
      }
    }
    out_.group(0, "ENDSEC");
  }

  void entities() {
    out_.group(0, "SECTION");
    out_.group(2, "ENTITIES");
    for (std::size_t i = 0; i < drawings_.size(); ++i) {
      if (blocks_) {
        out_.group(0, "INSERT");
        out_.group(8, "0");
        out_.group(2, block_name(i));
        out_.point(10, 0, 0);
      } else {
        write_drawing(drawings_[i]);
      }
    }
    out_.group(0, "ENDSEC");
  }

  void common(std::string_view kind, const std::u16string& layer, std::int32_t style) {
    out_.group(0, kind);
    out_.group(8, mapped(layer));
    if (style != 0) out_.group(6, line_type_of_style(style));
  }

  void write_drawing(const part_drawing& drawing) {
    for (const qnGeomEntry2D* entry : drawing.entries) {
      const qnGeomSceneEntriesList& curves = entry->curves();
      for (std::int32_t i = 0; i < curves.size(); ++i) {
        const qnGeomBase* item = curves.get_item(i);
        if (auto* line = geom_cast<qnGeomLine>(item)) {
          common("LINE", line->layer, line->line_style);
          out_.point(10, line->start.x, line->start.y);
          out_.point(11, line->end.x, line->end.y);
        } else if (auto* circle = geom_cast<qnGeomCircle>(item)) {
          common("CIRCLE", circle->layer, circle->line_style);
          out_.point(10, circle->center.x, circle->center.y);
          out_.real(40, circle->radius);
        } else if (auto* arc = geom_cast<qnGeomArc>(item)) {
          common("ARC", arc->layer, arc->line_style);
          out_.point(10, arc->center.x, arc->center.y);
          out_.real(40, arc->radius);
          out_.real(50, arc->start_angle);
          out_.real(51, arc->end_angle);
        }
      }
      for (const qnGeomText2D& text : entry->texts) {
        common("TEXT", text.layer, 0);
        out_.point(10, text.position.x, text.position.y);
        out_.real(40, text.height > 0 ? text.height : 2.5);
        out_.group(1, dxf_text_value(text.text));
        if (text.angle != 0) out_.real(50, text.angle);
        out_.group(7, "STANDARD");
      }
    }
  }

  const qnGeomScene& scene_;
  std::map<std::string, std::string> mapping_;
  bool blocks_;
  std::vector<part_drawing> drawings_;
  std::vector<used_layer> layers_;
  dxf_out out_;
};

}  // namespace

std::string dxf_r12_text(const qnGeomScene& scene, const export_option_map& options) {
  return dxf_r12_builder(scene, options).build();
}

bool write_dxf_r12(const qnGeomScene& scene, const export_option_map& options, const std::filesystem::path& target) {
  return write_file_atomically(target, dxf_r12_text(scene, options));
}

}  // namespace qnlab::drawing
