// Reader of library container files. Every count and length read from the file is checked against
// the bytes still left before anything is allocated, and folders nest only to a fixed depth, so a
// damaged or crafted library fails with its message instead of exhausting memory or the stack.
#include "kernel/base/qn_library_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <filesystem>
#include <string>

#include "kernel/base/qn_atomic_file.h"
#include "kernel/base/qn_folders.h"
#include "kernel/base/qn_guid_text.h"
#include "kernel/base/qn_message.h"
#include "kernel/base/qn_utf.h"

namespace qnlab {

namespace {

constexpr int32_t first_rejected_version = 109;
constexpr char file_id[] = "QuantrelLibrary";
constexpr char header_end_tag[] = "EOFQNLHEADER";
constexpr char item_end_tag[] = "EOFQNLITEM";
// Bytes of the smallest item: version, name count, reserved, data flag, data count, time stamp,
// child count and the end tag.
constexpr uint64_t min_item_size = 4 + 4 + 4 + 4 + 4 + 8 + 4 + 4 + sizeof item_end_tag - 1;

void show(const char16_t* text) { qn_show_message(qn_wstring(text), qn_wstring()); }

void show(const qn_wstring& text) { qn_show_message(text, qn_wstring()); }

std::filesystem::path to_path(const qn_wstring& text) {
  std::unique_ptr<char[]> narrow = qn_wide_to_utf8(text.c_str());
  return std::filesystem::path(narrow ? narrow.get() : "");
}

char16_t lower(char16_t unit) { return static_cast<char16_t>(std::towlower(static_cast<wint_t>(unit))); }

bool equal_ignoring_case(const qn_wstring& a, const qn_wstring& b) {
  if (a.length() != b.length()) return false;
  for (int i = 0; i < a.length(); ++i) {
    if (lower(a.char_at_unchecked(i)) != lower(b.char_at_unchecked(i))) return false;
  }
  return true;
}

bool equal_ignoring_case(const qn_wstring& a, const char* ascii) {
  int n = static_cast<int>(std::strlen(ascii));
  if (a.length() != n) return false;
  for (int i = 0; i < n; ++i) {
    if (lower(a.char_at_unchecked(i)) != static_cast<char16_t>(ascii[i])) return false;
  }
  return true;
}

int32_t type_from_extension(const qn_wstring& extension) {
  struct entry {
    const char* extension;
    int32_t type;
  };
  static constexpr entry table[] = {
      {"qn2", 1}, {"qn3", 2}, {"qns", 3}, {"qnv", 4},  {"qnl", 5},   {"qni", 6},  {"qnp", 7},
      {"dwg", 7}, {"qna", 8}, {"qnt", 9}, {"stp", 10}, {"step", 10}, {"sat", 11},
  };
  for (const entry& e : table) {
    if (equal_ignoring_case(extension, e.extension)) return e.type;
  }
  return 0;
}

// "major.minor.build"; fewer than three pieces leave the version at 0.0.0.
void parse_version_text(const std::string& text, std::array<int32_t, 3>& version) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t dot = text.find('.'); pieces.size() < 3; dot = text.find('.', start)) {
    pieces.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (pieces.size() < 3) return;
  for (size_t i = 0; i < 3; ++i) version[i] = static_cast<int32_t>(std::strtol(pieces[i].c_str(), nullptr, 10));
}

int32_t get_i32(const unsigned char* at) {
  return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                              static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24);
}

// Items written before the version field existed: the version is looked up in the data itself.
void version_from_data(const std::vector<unsigned char>& data, int32_t type, std::array<int32_t, 3>& version) {
  if (type != 1 && type != 2 && type != 3 && type != 4 && type != 6 && type != 8) return;
  const size_t n = std::min<size_t>(data.size(), 500);
  if (n <= 5) return;
  const unsigned char* bytes = data.data();
  auto u16 = [&](size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
  if (n > 8 && u16(0) == 10201 && u16(2) == 10202 && u16(4) == 10223 && u16(6) == 10534) {
    if (n >= 21) version = {get_i32(bytes + 8), get_i32(bytes + 12), get_i32(bytes + 16)};
    return;
  }
  if (n < 21) return;
  if (std::memcmp(bytes, "qnLab", 5) == 0) {
    if (n > 40) {
      const char* text = reinterpret_cast<const char*>(bytes + 20);
      parse_version_text(std::string(text, strnlen(text, 20)), version);
    }
    return;
  }
  if (std::memcmp(bytes, "<?xml", 5) == 0 && n > 120) {
    std::string window(reinterpret_cast<const char*>(bytes + 40), 80);
    size_t at = window.find("version=\"");
    if (at == std::string::npos) return;
    at += 9;
    size_t end = window.find('"', at);
    parse_version_text(window.substr(at, end == std::string::npos ? std::string::npos : end - at), version);
  }
}

// Sequential reading of the file with the bytes left always known.
class reader {
 public:
  explicit reader(FILE* file, uint64_t size) : file(file), remaining(size) {}

  uint64_t left() const { return remaining; }

  bool bytes(void* out, uint64_t n) {
    if (n > remaining || std::fread(out, 1, n, file) != n) return false;
    remaining -= n;
    return true;
  }

  bool i32(int32_t& value) {
    unsigned char raw[4];
    if (!bytes(raw, 4)) return false;
    value = get_i32(raw);
    return true;
  }

  bool i64(int64_t& value) {
    unsigned char raw[8];
    if (!bytes(raw, 8)) return false;
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | raw[i];
    value = static_cast<int64_t>(v);
    return true;
  }

  // Count, then the bytes; a count of 0 or less is an empty field.
  bool counted(std::vector<unsigned char>& out) {
    int32_t n = 0;
    if (!i32(n)) return false;
    out.clear();
    if (n <= 0) return true;
    if (static_cast<uint64_t>(n) > remaining) return false;
    out.resize(static_cast<size_t>(n));
    return bytes(out.data(), out.size());
  }

  bool narrow(std::string& out) {
    std::vector<unsigned char> raw;
    if (!counted(raw)) return false;
    // An empty text has no buffer at all, and strnlen must not see a null pointer.
    if (raw.empty()) {
      out.clear();
      return true;
    }
    const char* text = reinterpret_cast<const char*>(raw.data());
    out.assign(text, strnlen(text, raw.size()));
    return true;
  }

  bool wide(qn_wstring& out) {
    std::vector<unsigned char> raw;
    if (!counted(raw)) return false;
    std::u16string text;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) text.push_back(static_cast<char16_t>(raw[i] | raw[i + 1] << 8));
    out.assign(text.c_str());
    return true;
  }

 private:
  FILE* file;
  uint64_t remaining;
};

bool read_item(reader& in, qn_library_item& item, int depth) {
  int32_t item_version = 0;
  if (!in.i32(item_version)) {
    show(u"Error: invalid (damaged) item header information found");
    return false;
  }
  if (item_version >= first_rejected_version) {
    show(u"Error: incorrect version info found (to new)");
    return false;
  }
  qn_wstring name;
  int32_t reserved = 0;
  int32_t data_flag = 0;
  int32_t type = 0;
  std::vector<unsigned char> data;
  int64_t time_stamp = 0;
  std::array<int32_t, 3> version{};
  int32_t child_count = 0;
  std::string end_tag;
  bool ok = in.wide(name) && in.i32(reserved) && in.i32(data_flag);
  const bool is_data = data_flag == 1;
  if (ok && is_data && item_version >= 104) ok = in.i32(type);
  ok = ok && in.counted(data) && in.i64(time_stamp);
  if (ok && is_data) {
    if (item_version >= 106) {
      ok = in.i32(version[0]) && in.i32(version[1]) && in.i32(version[2]);
    } else if (item_version == 105) {
      qn_wstring text;
      qn_astring narrow;
      ok = in.wide(text);
      parse_version_text(text.to_narrow(narrow), version);
    }
  }
  ok = ok && in.i32(child_count) && in.narrow(end_tag);
  // Every child takes at least min_item_size bytes: a count beyond what is left is damage.
  if (!ok || end_tag != item_end_tag || child_count < 0 ||
      static_cast<uint64_t>(child_count) > in.left() / min_item_size ||
      (child_count > 0 && depth >= qn_library_file::max_depth)) {
    show(u"Error: invalid (damaged) item header information found");
    return false;
  }
  item.name = name;
  item.data_flag = data_flag;
  if (is_data && item_version < 104) type = type_from_extension(item.extension());
  item.type = type;
  item.data = std::move(data);
  item.time_stamp = time_stamp;
  if (is_data && item_version < 105) version_from_data(item.data, type, version);
  item.version = version;
  for (int32_t i = 0; i < child_count; ++i) {
    auto child = std::make_unique<qn_library_item>();
    if (!read_item(in, *child, depth + 1)) return false;
    item.children.push_back(std::move(child));
  }
  return true;
}

qn_wstring local_time_text() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string text = std::to_string(local.tm_year + 1900) + "|" + std::to_string(local.tm_mon + 1) + "|" +
                     std::to_string(local.tm_mday) + "|" + std::to_string(local.tm_hour) + "|" +
                     std::to_string(local.tm_min) + "|" + std::to_string(local.tm_sec);
  return qn_wstring(text.c_str());
}

bool version_less(const std::array<int32_t, 3>& a, const std::array<int32_t, 3>& b) {
  return a < b;  // major, then minor, then build
}

void summarise(const qn_library_item& item, std::array<int32_t, 7>& summary) {
  for (const auto& child : item.children) {
    if (child->is_data()) {
      std::array<int32_t, 3> highest{summary[1], summary[2], summary[3]};
      std::array<int32_t, 3> lowest{summary[4], summary[5], summary[6]};
      if (summary[0] == 0 || version_less(highest, child->version)) highest = child->version;
      if (summary[0] == 0 || version_less(child->version, lowest)) lowest = child->version;
      summary = {summary[0] + 1, highest[0], highest[1], highest[2], lowest[0], lowest[1], lowest[2]};
    }
    summarise(*child, summary);
  }
}

}  // namespace

qn_library_item::~qn_library_item() = default;

qn_wstring qn_library_item::extension() const {
  int dot = name.rfind_char(u'.');
  qn_wstring out;
  if (dot > 0) name.right_from(out, dot + 1);
  return out;
}

bool qn_library_item::write_to_file(const qn_wstring& file_name) const {
  if (!is_data() || file_name.empty()) return false;
  const std::filesystem::path target = to_path(file_name);
  qn_wstring failed(u"Error: failed to write to file \"");
  failed.append_string(file_name);
  failed.append(u"\"");
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) {
    qn_wstring exists(u"Error: file \"");
    exists.append_string(file_name);
    exists.append(u"\" already exists");
    show(exists);
    return false;
  }
  qn_atomic_file file;
  // The rename refuses to replace a file that appeared meanwhile.
  if (!file.open(target, true)) {
    show(failed);
    return false;
  }
  if (!file.write(data.data(), data.size()) || !file.set_times(time_stamp) || !file.commit()) {
    show(failed);
    return false;
  }
  return true;
}

bool qn_library_item::extract_to_temp(qn_wstring& out) const {
  out.clear();
  if (name.find_char(u'/') >= 0 || name.find_char(u'\\') >= 0) return false;
  qn_wstring ext = extension();
  for (int i = 0; i < ext.length(); ++i) {
    char16_t unit = ext.char_at_unchecked(i);
    bool alnum = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
    if (!alnum) return false;
  }
  qn_wstring temp_name;
  if (!qn_make_tmp_file_name(temp_name, ext) || !write_to_file(temp_name)) return false;
  out = temp_name;
  return true;
}

qn_library_file::qn_library_file() : root_item(std::make_unique<qn_library_root>()) {
  qn_make_guid_string(identity);
  creation_time = local_time_text();
}

qn_library_file::~qn_library_file() = default;

void qn_library_file::reset() {
  root_item = std::make_unique<qn_library_root>();
  file_name.clear();
  summary = {-1, 0, 0, 0, 0, 0, 0};
}

bool qn_library_file::open(const qn_wstring& name) {
  if (name.empty()) {
    show(u"Error: no file name");
    return false;
  }
  reset();
  file_name = name;
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(to_path(name).c_str(), "rb"), std::fclose);
  struct stat info {};
  if (!file || ::fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
    show(u"Error: failed to open file");
    return false;
  }
  reader in(file.get(), static_cast<uint64_t>(info.st_size));
  int32_t version = 0;
  std::string id;
  if (!in.i32(version)) {
    show(u"Error: invalid (damaged) header information found");
    return false;
  }
  if (version >= first_rejected_version) {
    show(u"Error: incorrect version info found (to new)");
    return false;
  }
  if (!in.narrow(id) || id != file_id) {
    show(u"Error: incorrect file id tag found (seems not to be a Quantrel library)");
    return false;
  }
  format_version = version;
  std::string identity_text;
  std::string end_tag;
  std::array<qn_wstring, 4> header_texts;
  qn_wstring time_text;
  std::array<int32_t, 7> header_summary{-1, 0, 0, 0, 0, 0, 0};
  bool ok = in.narrow(identity_text) && in.wide(header_texts[0]) && in.wide(header_texts[1]);
  if (ok && version >= 108) ok = in.wide(header_texts[2]);
  ok = ok && in.wide(time_text);
  if (ok && version >= 103) ok = in.wide(header_texts[3]);
  for (size_t i = 0; ok && version >= 107 && i < header_summary.size(); ++i) ok = in.i32(header_summary[i]);
  ok = ok && in.narrow(end_tag);
  if (!ok || end_tag != header_end_tag) {
    show(u"Error: invalid (damaged) header information found");
    return false;
  }
  identity.assign(identity_text.c_str());
  texts = header_texts;
  creation_time = time_text;
  summary = header_summary;
  if (!read_item(in, *root_item, 0)) return false;
  if (version < 107) compute_summary();
  return true;
}

void qn_library_file::compute_summary() {
  summary = {0, 0, 0, 0, 0, 0, 0};
  summarise(*root_item, summary);
}

qn_library_item* qn_library_file::find_item(const qn_wstring& path) const {
  qn_wstring normal(path);
  normal.replace_char(u'\\', u'/');
  std::vector<qn_wstring> pieces;
  int start = 0;
  while (start <= normal.length()) {
    int slash = normal.find_char(u'/', start);
    int end = slash < 0 ? normal.length() : slash;
    qn_wstring piece;
    normal.substr(piece, start, end - start);
    pieces.push_back(piece);
    start = end + 1;
  }
  size_t first = (!pieces.empty() && pieces[0].char_at(0) == u'.') ? 1 : 0;
  const qn_library_item* folder = root_item.get();
  for (size_t i = first; i < pieces.size(); ++i) {
    if (pieces[i].empty()) continue;
    const qn_library_item* match = nullptr;
    for (const auto& child : folder->children) {
      if (equal_ignoring_case(child->name, pieces[i])) {
        match = child.get();
        break;
      }
    }
    if (match == nullptr) return nullptr;
    if (match->is_data()) return const_cast<qn_library_item*>(match);
    folder = match;
  }
  return nullptr;
}

bool qn_library_file::extract_item_to_temp(const qn_wstring& path, qn_wstring& out) const {
  out.clear();
  qn_library_item* item = find_item(path);
  return item != nullptr && item->extract_to_temp(out);
}

}  // namespace qnlab
