// The application log: a tree of appenders below one process-wide root logger. Records below the
// process-wide minimum level are dropped at the root; the XML file appender writes one element per record.
// This log is separate from the kernel's shared log file.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class CVepLogUtilBase {
 public:
  enum Level { LEVEL_DEBUG = 1, LEVEL_INFO = 2, LEVEL_WARNING = 4, LEVEL_ERROR = 8, LEVEL_FATAL = 16, LEVEL_NONE = 32 };

  explicit CVepLogUtilBase(std::wstring name);
  CVepLogUtilBase(const CVepLogUtilBase&) = delete;
  CVepLogUtilBase& operator=(const CVepLogUtilBase&) = delete;

  // Writes the record when the text is not empty and the level reaches the minimum level.
  virtual void Log(const std::wstring& text, int level);
  virtual void Info(const std::wstring& text);
  virtual void Info(const wchar_t* text);
  virtual void Error(const std::wstring& text);
  virtual void Error(const wchar_t* text);
  virtual void Fatal(const std::wstring& text);
  virtual void Fatal(const wchar_t* text);
  virtual void Debug(const std::wstring& text);
  virtual void Debug(const wchar_t* text);
  virtual void Warning(const std::wstring& text);
  virtual void Warning(const wchar_t* text);
  virtual ~CVepLogUtilBase();
  // Puts one record out, without looking at the minimum level.
  virtual void Write(const std::wstring& text, int level) = 0;

  static void SetLevelMask(int level);
  static int GetLevelMask();
  // "info", "error", "fatal", "debug", "warning" in any case; anything else is NONE.
  static int ParseLevel(const std::wstring& text);
  static std::wstring LevelToName(int level);

  std::wstring GetName() const { return m_name; }

 private:
  void LogPointer(const wchar_t* text, int level);

  std::wstring m_name;
};

class CVepLogUtilGroup : public CVepLogUtilBase {
 public:
  explicit CVepLogUtilGroup(std::wstring name);

  void Write(const std::wstring& text, int level) override;

  // Depth-first search by name without regard to case; null for an empty name or no match.
  CVepLogUtilBase* FindChild(const std::wstring& name) const;
  // Takes the appender (leaving the pointer empty) unless it is null, unnamed, or its name is already used
  // anywhere below this group; a refused appender stays with the caller.
  bool AddChild(std::unique_ptr<CVepLogUtilBase>& appender);

  // Closes every file appender below this group, writing the XML footers.
  void CloseAll();

 private:
  std::vector<std::unique_ptr<CVepLogUtilBase>> m_children;
};

class CVepLogger : public CVepLogUtilGroup {
 public:
  explicit CVepLogger(std::wstring name);
};

class CVepLogUtilFile : public CVepLogUtilBase {
 public:
  explicit CVepLogUtilFile(std::wstring name);
  ~CVepLogUtilFile() override;

  // Writes "date time LEVEL: text" lines.
  void Write(const std::wstring& text, int level) override;
  // Opens the UTF-8 path for writing, continuing the user's file or starting a new one; returns IsOpen (false
  // with errno). The log is written as the programs write any file the user asks for
  // (platform::open_log_file): a link at the path is replaced, never followed, a FIFO nobody reads is refused
  // at once, and a file another user planted in a shared folder is replaced by the user's own.
  virtual bool Open(const std::wstring& path, bool append);
  // False when not open, and without closing when the file was opened to append and force is false.
  virtual bool Close(bool force);

  bool IsOpen() const { return m_buffer != nullptr; }

 protected:
  bool WasOpenedToAppend() const { return m_append; }
  std::ostream& Stream() { return m_stream; }

 private:
  void Release();

  std::unique_ptr<std::streambuf> m_buffer;
  std::ostream m_stream{nullptr};
  bool m_append = false;
};

class CVepLogUtilXMLFile : public CVepLogUtilFile {
 public:
  explicit CVepLogUtilXMLFile(std::wstring name);
  ~CVepLogUtilXMLFile() override;

  // One element per record: <LEVEL time="..." desc="..."/>, flushed at once.
  void Write(const std::wstring& text, int level) override;
  // A file opened without append gets the declaration and the root's start tag.
  bool Open(const std::wstring& path, bool append) override;
  // A file opened without append gets the root's end tag first.
  bool Close(bool force) override;
  virtual void WriteHeader();
  virtual void WriteFooter();
};

// The process-wide root appender "root", created on first use. Its file appenders are closed when the
// process ends normally, so every XML log it holds is a complete document.
CVepLogger* GetRootLogger();
