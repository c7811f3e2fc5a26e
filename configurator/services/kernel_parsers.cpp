// SAX2 parse driver over Xerces-C. The file is opened here and handed to the reader as a stream, so a
// UTF-8 path opens whatever the C locale is; DTDs and entities from outside are never fetched.
#include "configurator/services/kernel_parsers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include "configurator/services/vep_log_util.h"
#include "formats/xml/xerces_guard.h"
#include "formats/xml/xerces_support.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"

using namespace xercesc;

namespace {

// The file's bytes, or only its first `limit` bytes.
class FileStream : public BinInputStream {
 public:
  FileStream(int fd, XMLFilePos limit) : fd_(fd), limit_(limit) {}
  ~FileStream() override { close(fd_); }
  XMLFilePos curPos() const override { return position_; }
  XMLSize_t readBytes(XMLByte* const buffer, const XMLSize_t maxToRead) override {
    const XMLSize_t wanted = static_cast<XMLSize_t>(std::min<XMLFilePos>(maxToRead, limit_ - position_));
    if (wanted == 0) return 0;
    ssize_t count;
    do {
      count = read(fd_, buffer, wanted);
    } while (count < 0 && errno == EINTR);
    if (count < 0) ThrowXML(XMLPlatformUtilsException, XMLExcepts::File_CouldNotReadFromFile);
    position_ += static_cast<XMLFilePos>(count);
    return static_cast<XMLSize_t>(count);
  }
  const XMLCh* getContentType() const override { return nullptr; }

 private:
  int fd_;
  XMLFilePos limit_;
  XMLFilePos position_ = 0;
};

class FileInputSource : public InputSource {
 public:
  FileInputSource(const std::string& fileName, int fd, XMLFilePos limit) : fd_(fd), limit_(limit) {
    const std::u16string id = xerces_support::Utf8ToXml(fileName);
    setSystemId(id.c_str());
  }
  ~FileInputSource() override {
    if (fd_ >= 0) close(fd_);
  }
  BinInputStream* makeStream() const override {
    // The reader asks once; the stream takes the descriptor over.
    auto* stream = new FileStream(fd_, limit_);
    fd_ = -1;
    return stream;
  }

 private:
  mutable int fd_;
  XMLFilePos limit_;
};

// Passes every report on to the caller's handler and keeps the first fatal error, so that a handler that
// only records fatal errors cannot make a broken file look read.
class FatalErrorWatch : public ErrorHandler {
 public:
  explicit FatalErrorWatch(ErrorHandler& inner) : Inner(inner) {}

  void warning(const SAXParseException& e) override { Inner.warning(e); }
  void error(const SAXParseException& e) override { Inner.error(e); }
  void fatalError(const SAXParseException& e) override {
    Fail(e.getLineNumber(), e.getColumnNumber(), e.getMessage());
    Inner.fatalError(e);
  }
  void resetErrors() override { Inner.resetErrors(); }

  // Keeps the first reason only: later ones follow from it.
  void Fail(XMLFileLoc line, XMLFileLoc column, const XMLCh* message) {
    if (Failed) return;
    Fail(ToNarrow(message != nullptr ? xerces_support::FromXml(message) : std::wstring()));
    Placed = true;
    Line = line;
    Column = column;
  }
  void Fail(const std::string& message) {
    if (Failed) return;
    Failed = true;
    Message = message;
  }
  bool SameFailure(const FatalErrorWatch& other) const {
    return Failed == other.Failed && Placed == other.Placed && Line == other.Line && Column == other.Column &&
           Message == other.Message;
  }
  std::string Reason(const std::string& fileName) const {
    std::string reason = fileName;
    if (Placed) reason.append(":").append(std::to_string(Line)).append(":").append(std::to_string(Column));
    return reason.append(": ").append(Message);
  }

  bool Failed = false;
  bool Placed = false;
  XMLFileLoc Line = 0;
  XMLFileLoc Column = 0;
  std::string Message;

 private:
  ErrorHandler& Inner;
};

// Parses the file open at `fd` (taken over) up to its byte `limit` into the handler; the watch keeps the
// first fatal error.
void RunParse(const std::string& fileName, int fd, XMLFilePos limit, DefaultHandler& handler, FatalErrorWatch& watch) {
  FileInputSource source(fileName, fd, limit);
  try {
    SecurityManager security;
    std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    xerces_support::MakeSafe(*reader, security, xerces_support::NoExternalEntities());
    // The guard refuses internal entities and deep nesting before the handler sees them; its refusal
    // reaches the fatal-error watch like any other fatal error.
    xerces_support::SaxGuard guard(handler, &watch);
    reader->setContentHandler(&guard);
    reader->setDeclarationHandler(&guard);
    reader->setErrorHandler(&watch);
    reader->parse(source);
  } catch (const SAXParseException& e) {
    watch.Fail(e.getLineNumber(), e.getColumnNumber(), e.getMessage());
  } catch (const SAXException& e) {
    watch.Fail(ToNarrow(xerces_support::FromXml(e.getMessage())));
  } catch (const XMLException& e) {
    watch.Fail(ToNarrow(xerces_support::FromXml(e.getMessage())));
  } catch (const OutOfMemoryException&) {
    watch.Fail("out of memory");
  } catch (const std::exception& e) {
    watch.Fail(e.what());
  } catch (...) {
    watch.Fail("the reader stopped");
  }
}

// True when the document's bytes are UTF-8: no byte order mark or zero bytes of UTF-16 or UTF-32, and no
// other encoding declared.
bool IsUtf8Document(std::string_view head) {
  if (head.size() >= 2 && (head[0] == '\0' || head[1] == '\0' || (head[0] == '\xFE' && head[1] == '\xFF') ||
                           (head[0] == '\xFF' && head[1] == '\xFE')))
    return false;
  if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.remove_prefix(3);
  if (head.rfind("<?xml", 0) != 0) return true;
  const std::string_view declaration = head.substr(0, head.find("?>"));
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return true;
  at = declaration.find_first_of("\"'", at);
  if (at == std::string_view::npos) return true;
  const std::size_t end = declaration.find(declaration[at], at + 1);
  std::string name(declaration.substr(at + 1, end == std::string_view::npos ? 0 : end - at - 1));
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name == "utf-8" || name == "utf8";
}

// Where the first ill-formed UTF-8 sequence of a UTF-8 document lies: its byte offset, line and column
// (characters counted from 1) and first byte.
struct BadSequence {
  XMLFilePos offset = 0;
  XMLFileLoc line = 1;
  XMLFileLoc column = 1;
  unsigned char byte = 0;
};

std::optional<BadSequence> FirstBadSequence(const std::string& fileName) {
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string bytes;  // what is left of the last piece (an unfinished sequence) and the next piece
  std::vector<char> piece(1 << 16);
  BadSequence at;
  bool first = true;
  std::optional<BadSequence> bad;
  for (;;) {
    const ssize_t count = read(fd, piece.data(), piece.size());
    if (count < 0 && errno == EINTR) continue;
    const bool end = count <= 0;
    if (!end) bytes.append(piece.data(), static_cast<std::size_t>(count));
    if (first && !IsUtf8Document(bytes)) break;
    first = false;
    std::size_t position = 0;
    while (position < bytes.size()) {
      const platform::utf8_character c = platform::decode_utf8(bytes, position);
      if (c.truncated && !end) break;
      if (!c.ok) {
        at.byte = static_cast<unsigned char>(bytes[position]);
        bad = at;
        break;
      }
      at.offset += c.length;
      if (c.value == '\n') {
        ++at.line;
        at.column = 1;
      } else {
        ++at.column;
      }
      position += c.length;
    }
    if (bad || end) break;
    bytes.erase(0, position);
  }
  close(fd);
  return bad;
}

bool Refuse(const std::string& reason, std::string* out) {
  GetRootLogger()->Error(L"XML parse failed: " + ToWide(reason));
  if (out != nullptr) *out = reason;
  return false;
}

}  // namespace

bool CKernelParsers::Parse(const std::string& fileName, CDataContainer* container, int fileType, int languageFilter) {
  Error.clear();
  if (container == nullptr) return Refuse(fileName + ": no catalogue container to read into", &Error);
  const auto found = Handlers.find(fileType);
  if (found == Handlers.end() || !found->second)
    return Refuse(fileName + ": no reader for catalogue file type " + std::to_string(fileType), &Error);
  std::unique_ptr<DefaultHandler> handler = found->second(container, languageFilter);
  if (!handler) return Refuse(fileName + ": no reader for catalogue file type " + std::to_string(fileType), &Error);
  return ParseWith(fileName, *handler, &Error);
}

bool CKernelParsers::ParseWith(const std::string& fileName, DefaultHandler& handler, std::string* reason) {
  if (reason != nullptr) reason->clear();
  if (!xerces_support::Initialise()) return Refuse(fileName + ": the XML library cannot be set up", reason);
  const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Refuse(fileName + ": " + std::strerror(errno), reason);
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return Refuse(fileName + ": not a file", reason);
  }
  FatalErrorWatch watch(handler);
  RunParse(fileName, fd, std::numeric_limits<XMLFilePos>::max(), handler, watch);
  if (!watch.Failed) return true;
  // The reader turns bytes into characters a block ahead of where it reads, so a byte that is not UTF-8
  // is reported where that block began, lines before it. When the file has one, the bytes before it are
  // read once more: failing the same way there, the file's fault lies before the byte; else the byte is it.
  if (watch.Placed) {
    if (const std::optional<BadSequence> bad = FirstBadSequence(fileName)) {
      DefaultHandler nothing;
      FatalErrorWatch before(nothing);
      const int again = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
      if (again >= 0) RunParse(fileName, again, bad->offset, nothing, before);
      if (again >= 0 && !before.SameFailure(watch)) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", bad->byte);
        watch.Line = bad->line;
        watch.Column = bad->column;
        watch.Message += std::string(" (byte ") + byte + ")";
      }
    }
  }
  return Refuse(watch.Reason(fileName), reason);
}
