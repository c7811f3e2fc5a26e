// SAX2 parse driver over Xerces-C. The file is opened here and handed to the reader as a stream, so a
// UTF-8 path opens whatever the C locale is; DTDs and entities from outside are never fetched.
#include "configurator/services/kernel_parsers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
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
#include "platform/text_conversion.h"

using namespace xercesc;

namespace {

class FileStream : public BinInputStream {
 public:
  explicit FileStream(int fd) : fd_(fd) {}
  ~FileStream() override { close(fd_); }
  XMLFilePos curPos() const override { return position_; }
  XMLSize_t readBytes(XMLByte* const buffer, const XMLSize_t maxToRead) override {
    ssize_t count;
    do {
      count = read(fd_, buffer, maxToRead);
    } while (count < 0 && errno == EINTR);
    if (count < 0) ThrowXML(XMLPlatformUtilsException, XMLExcepts::File_CouldNotReadFromFile);
    position_ += static_cast<XMLFilePos>(count);
    return static_cast<XMLSize_t>(count);
  }
  const XMLCh* getContentType() const override { return nullptr; }

 private:
  int fd_;
  XMLFilePos position_ = 0;
};

class FileInputSource : public InputSource {
 public:
  FileInputSource(const std::string& fileName, int fd) : fd_(fd) {
    const std::u16string id = xerces_support::Utf8ToXml(fileName);
    setSystemId(id.c_str());
  }
  ~FileInputSource() override {
    if (fd_ >= 0) close(fd_);
  }
  BinInputStream* makeStream() const override {
    // The reader asks once; the stream takes the descriptor over.
    auto* stream = new FileStream(fd_);
    fd_ = -1;
    return stream;
  }

 private:
  mutable int fd_;
};

// Passes every report on to the caller's handler and keeps the first fatal error, so that a handler that
// only records fatal errors cannot make a broken file look read.
class FatalErrorWatch : public ErrorHandler {
 public:
  FatalErrorWatch(ErrorHandler& inner, std::string fileName) : Inner(inner), FileName(std::move(fileName)) {}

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
    Failed = true;
    Reason = FileName + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
             ToNarrow(message != nullptr ? xerces_support::FromXml(message) : std::wstring());
  }
  void Fail(const std::string& message) {
    if (Failed) return;
    Failed = true;
    Reason = FileName + ": " + message;
  }

  bool Failed = false;
  std::string Reason;

 private:
  ErrorHandler& Inner;
  std::string FileName;
};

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
  FileInputSource source(fileName, fd);
  FatalErrorWatch watch(handler, fileName);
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
  return !watch.Failed || Refuse(watch.Reason, reason);
}
