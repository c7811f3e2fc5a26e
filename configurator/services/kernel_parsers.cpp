// SAX2 parse driver over Xerces-C. The file is opened here and handed to the reader as a stream, so a
// UTF-8 path opens whatever the C locale is; DTDs and entities from outside are never fetched.
#include "configurator/services/kernel_parsers.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

using namespace xercesc;

namespace {

// Far above what any catalogue declares, far below what a "billion laughs" file asks for.
constexpr XMLSize_t kEntityExpansionLimit = 10000;

std::mutex g_makersMutex;
std::map<int, CKernelParsers::HandlerMaker>& Makers()
{
    static std::map<int, CKernelParsers::HandlerMaker> makers;
    return makers;
}

// Xerces keeps process-wide state; it is set up once and left in place until the process ends, since
// other parts of the program may still hold Xerces objects when this one is done.
bool InitialiseXerces()
{
    static const bool initialised = [] {
        try {
            XMLPlatformUtils::Initialize();
            return true;
        } catch (const XMLException&) {
            return false;
        }
    }();
    return initialised;
}

std::u16string Utf16FromUtf8(const std::string& text)
{
    std::u16string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t code = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) { code = lead & 0x07; length = 4; }
        else if (lead >= 0xE0) { code = lead & 0x0F; length = 3; }
        else if (lead >= 0xC0) { code = lead & 0x1F; length = 2; }
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k) code = (code << 6) | (text[i + k] & 0x3F);
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
    }
    return result;
}

class FileStream : public BinInputStream {
public:
    explicit FileStream(int fd) : fd_(fd) {}
    ~FileStream() override { close(fd_); }
    XMLFilePos curPos() const override { return position_; }
    XMLSize_t readBytes(XMLByte* const buffer, const XMLSize_t maxToRead) override
    {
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
    FileInputSource(const std::string& fileName, int fd) : fd_(fd)
    {
        const std::u16string id = Utf16FromUtf8(fileName);
        setSystemId(id.c_str());
    }
    ~FileInputSource() override
    {
        if (fd_ >= 0) close(fd_);
    }
    BinInputStream* makeStream() const override
    {
        // The reader asks once; the stream takes the descriptor over.
        auto* stream = new FileStream(fd_);
        fd_ = -1;
        return stream;
    }

private:
    mutable int fd_;
};

// Gives every external entity and DTD an empty text, so nothing outside the file is ever read.
class NoExternalEntities : public EntityResolver {
public:
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const) override
    {
        static const XMLByte nothing[] = {0};
        return new MemBufInputSource(nothing, 0, u"", false);
    }
};

}  // namespace

void CKernelParsers::RegisterHandler(int fileType, HandlerMaker maker)
{
    std::lock_guard<std::mutex> lock(g_makersMutex);
    Makers()[fileType] = std::move(maker);
}

bool CKernelParsers::Parse(const std::string& fileName, CDataContainer* container, int fileType, int languageFilter)
{
    if (container == nullptr) return false;
    HandlerMaker maker;
    {
        std::lock_guard<std::mutex> lock(g_makersMutex);
        auto found = Makers().find(fileType);
        if (found == Makers().end()) found = Makers().find(FILE_COMMON);
        if (found == Makers().end()) return false;
        maker = found->second;
    }
    if (!InitialiseXerces()) return false;
    std::unique_ptr<DefaultHandler> handler = maker(container, languageFilter);
    return handler && ParseWith(fileName, *handler);
}

bool CKernelParsers::ParseWith(const std::string& fileName, DefaultHandler& handler)
{
    if (!InitialiseXerces()) return false;
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    FileInputSource source(fileName, fd);
    try {
        SecurityManager security;
        security.setEntityExpansionLimit(kEntityExpansionLimit);
        NoExternalEntities resolver;
        std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
        reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
        reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
        reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
        reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
        reader->setEntityResolver(&resolver);
        reader->setContentHandler(&handler);
        reader->setErrorHandler(&handler);
        reader->parse(source);
        return true;
    } catch (...) {
        // Malformed XML reaches here through the handler's fatal-error throw; the reason is not kept.
        return false;
    }
}
