// Application log appenders. A record's text is written as UTF-8 without the characters 0 to 31 and 127 to
// 183 (control characters and the Latin-1 signs up to the middle dot: the degree sign and "µ" are among
// them); every character above 183 is kept. The rule is applied to whole characters: applied to the bytes
// of UTF-8 it would cut multi-byte characters apart.
#include "configurator/services/vep_log_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <mutex>

#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_xml_helper_tools.h"
#include "configurator/services/vep_xml_tools.h"
#include "platform/replacement_file.h"
#include "platform/text_conversion.h"

namespace {

std::atomic<int> g_levelMask{CVepLogUtilBase::LEVEL_NONE};

// Characters XML 1.0 cannot carry, control characters and the signs from 127 to 183 are left out.
bool KeptInRecord(wchar_t ch) {
  const auto code = static_cast<std::uint32_t>(ch);
  if (code < 0x20 || (code >= 0x7F && code <= 0xB7)) return false;
  if (code >= 0xD800 && code <= 0xDFFF) return false;
  return code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

std::string RecordDescription(const std::wstring& text) {
  std::wstring kept;
  kept.reserve(text.size());
  for (const wchar_t ch : text) {
    if (KeptInRecord(ch)) kept.push_back(ch);
  }
  return VepXMLHelperTools::EscapeXmlW(kept, 6, true);
}

void CloseRootFiles() { GetRootLogger()->CloseAll(); }

}  // namespace

CVepLogUtilBase::CVepLogUtilBase(std::wstring name) : m_name(std::move(name)) {}

CVepLogUtilBase::~CVepLogUtilBase() = default;

void CVepLogUtilBase::Log(const std::wstring& text, int level) {
  if (text.empty() || level < g_levelMask.load()) return;
  Write(text, level);
}

void CVepLogUtilBase::LogPointer(const wchar_t* text, int level) {
  if (text != nullptr && *text != L'\0') Log(std::wstring(text), level);
}

void CVepLogUtilBase::Info(const std::wstring& text) { Log(text, LEVEL_INFO); }
void CVepLogUtilBase::Info(const wchar_t* text) { LogPointer(text, LEVEL_INFO); }
void CVepLogUtilBase::Error(const std::wstring& text) { Log(text, LEVEL_ERROR); }
void CVepLogUtilBase::Error(const wchar_t* text) { LogPointer(text, LEVEL_ERROR); }
void CVepLogUtilBase::Fatal(const std::wstring& text) { Log(text, LEVEL_FATAL); }
void CVepLogUtilBase::Fatal(const wchar_t* text) { LogPointer(text, LEVEL_FATAL); }
void CVepLogUtilBase::Debug(const std::wstring& text) { Log(text, LEVEL_DEBUG); }
void CVepLogUtilBase::Debug(const wchar_t* text) { LogPointer(text, LEVEL_DEBUG); }
void CVepLogUtilBase::Warning(const std::wstring& text) { Log(text, LEVEL_WARNING); }
void CVepLogUtilBase::Warning(const wchar_t* text) { LogPointer(text, LEVEL_WARNING); }

void CVepLogUtilBase::SetLevelMask(int level) { g_levelMask.store(level); }

int CVepLogUtilBase::GetLevelMask() { return g_levelMask.load(); }

int CVepLogUtilBase::ParseLevel(const std::wstring& text) {
  const std::wstring lower = CVepStringUtil::ToLowerW(text);
  if (lower == L"info") return LEVEL_INFO;
  if (lower == L"error") return LEVEL_ERROR;
  if (lower == L"fatal") return LEVEL_FATAL;
  if (lower == L"debug") return LEVEL_DEBUG;
  if (lower == L"warning") return LEVEL_WARNING;
  return LEVEL_NONE;
}

std::wstring CVepLogUtilBase::LevelToName(int level) {
  switch (level) {
    case LEVEL_DEBUG:
      return L"DEBUG";
    case LEVEL_INFO:
      return L"INFO";
    case LEVEL_WARNING:
      return L"WARNING";
    case LEVEL_ERROR:
      return L"ERROR";
    case LEVEL_FATAL:
      return L"FATAL";
    default:
      return L"NONE";
  }
}

CVepLogUtilGroup::CVepLogUtilGroup(std::wstring name) : CVepLogUtilBase(std::move(name)) {}

void CVepLogUtilGroup::Write(const std::wstring& text, int level) {
  for (const auto& child : m_children) child->Write(text, level);
}

CVepLogUtilBase* CVepLogUtilGroup::FindChild(const std::wstring& name) const {
  if (name.empty()) return nullptr;
  const std::wstring lower = CVepStringUtil::ToLowerW(name);
  for (const auto& child : m_children) {
    if (CVepStringUtil::ToLowerW(child->GetName()) == lower) return child.get();
    if (const auto* group = dynamic_cast<const CVepLogUtilGroup*>(child.get())) {
      if (CVepLogUtilBase* found = group->FindChild(name)) return found;
    }
  }
  return nullptr;
}

bool CVepLogUtilGroup::AddChild(std::unique_ptr<CVepLogUtilBase>& appender) {
  if (!appender || appender->GetName().empty() || FindChild(appender->GetName()) != nullptr) return false;
  m_children.push_back(std::move(appender));
  return true;
}

void CVepLogUtilGroup::CloseAll() {
  for (const auto& child : m_children) {
    if (auto* file = dynamic_cast<CVepLogUtilFile*>(child.get()))
      file->Close(true);
    else if (auto* group = dynamic_cast<CVepLogUtilGroup*>(child.get()))
      group->CloseAll();
  }
}

CVepLogger::CVepLogger(std::wstring name) : CVepLogUtilGroup(std::move(name)) {}

CVepLogUtilFile::CVepLogUtilFile(std::wstring name) : CVepLogUtilBase(std::move(name)) {}

CVepLogUtilFile::~CVepLogUtilFile() { CVepLogUtilFile::Close(m_append); }

void CVepLogUtilFile::Write(const std::wstring& text, int level) {
  if (!IsOpen()) return;
  m_stream << ToNarrow(CVepStringUtil::GetDateTimeTextW() + L' ' + LevelToName(level) + L": " + text) << '\n';
  m_stream.flush();
}

bool CVepLogUtilFile::Open(const std::wstring& path, bool append) {
  m_append = append;
  if (path.empty()) return false;
  Release();
  // The log the user names is written as any file the user asks for: a link planted under its name is replaced,
  // not followed, a FIFO nobody reads is refused at once, and a file another user planted in a shared folder is
  // replaced by the user's own rather than written into.
  const int fd = platform::open_log_file(ToNarrow(path), append);
  if (fd < 0) return false;
  // The buffer owns the descriptor from here on and closes it.
  m_buffer =
      std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, append ? std::ios::out | std::ios::app : std::ios::out);
  m_stream.rdbuf(m_buffer.get());
  m_stream.clear();
  return true;
}

void CVepLogUtilFile::Release() {
  if (!m_buffer) return;
  m_stream.flush();
  m_stream.rdbuf(nullptr);
  m_buffer.reset();
}

bool CVepLogUtilFile::Close(bool force) {
  if (!IsOpen()) return false;
  if (!force && m_append) return false;
  Release();
  return true;
}

CVepLogUtilXMLFile::CVepLogUtilXMLFile(std::wstring name) : CVepLogUtilFile(std::move(name)) {}

CVepLogUtilXMLFile::~CVepLogUtilXMLFile() { CVepLogUtilXMLFile::Close(WasOpenedToAppend()); }

bool CVepLogUtilXMLFile::Open(const std::wstring& path, bool append) {
  const bool opened = CVepLogUtilFile::Open(path, append);
  if (opened && !append) WriteHeader();
  return opened;
}

bool CVepLogUtilXMLFile::Close(bool force) {
  if (!WasOpenedToAppend()) WriteFooter();
  return CVepLogUtilFile::Close(force);
}

void CVepLogUtilXMLFile::WriteHeader() {
  if (!IsOpen()) return;
  VepXMLTools::WriteDeclaration(Stream(), "UTF-8", "");
  Stream() << "<VepSoftLog>\n";
  Stream().flush();
}

void CVepLogUtilXMLFile::WriteFooter() {
  if (!IsOpen()) return;
  Stream() << "</VepSoftLog>\n";
  Stream().flush();
}

void CVepLogUtilXMLFile::Write(const std::wstring& text, int level) {
  if (!IsOpen()) return;
  std::ostream& out = Stream();
  out << '<' << ToNarrow(LevelToName(level));
  VepXMLTools::WriteAttribute(out, "time", CVepStringUtil::GetDateTimeTextA(), true);
  VepXMLTools::WriteAttribute(out, "desc", RecordDescription(text), true);
  out << "/>\n";
  out.flush();
}

CVepLogger* GetRootLogger() {
  // Never deleted, so records logged late in shut-down still find it; its files are closed at exit.
  static CVepLogger* const root = [] {
    auto* logger = new CVepLogger(L"root");
    std::atexit(&CloseRootFiles);
    return logger;
  }();
  return root;
}
