// Command-line grammar of the print program.
#include "printpreview/core/vubra_command_line_info.h"

#include "platform/path_lookup.h"

namespace vubra {

// Sorts command-line tokens into a shell command, file and printer names, and switches.
// ParseCommandLine strips the leading "-" and passes each token on in order; the derived class
// tries its own words first and leaves the rest to the base class. The order of tokens matters,
// since plain names are assigned by position and by the command seen so far. ParseLast has to run
// for the final token, whichever branch took it.
void CCommandLineInfo::ParseParam(const std::string& param, bool flag, bool last) {
  if (flag)
    ParseParamFlag(param);
  else
    ParseParamNotFlag(param);
  ParseLast(last);
}

// A later command switch replaces an earlier one, and an unknown flag is ignored.
void CCommandLineInfo::ParseParamFlag(const std::string& param) {
  // "p", "pt" and "dde" match exactly; the others in any case.
  if (param == "pt") {
    m_nShellCommand = FilePrintTo;
  } else if (param == "p") {
    m_nShellCommand = FilePrint;
  } else if (param == "dde") {
    m_nShellCommand = FileDDE;
  } else if (platform::equal_ignoring_case(param, "Unregister") ||
             platform::equal_ignoring_case(param, "Unregserver")) {
    m_nShellCommand = AppUnregister;
  } else if (platform::equal_ignoring_case(param, "Embedding")) {
    m_bRunEmbedded = true;
    m_bShowSplash = false;
  } else if (platform::equal_ignoring_case(param, "Automation")) {
    m_bRunAutomated = true;
    m_bShowSplash = false;
  }
}

void CCommandLineInfo::ParseParamNotFlag(const std::string& param) {
  // The first plain name is the file; further ones count only once "pt" has been seen, and any
  // left over are dropped. "-pt a b c d" gives file a, printer b, driver c and port d.
  if (m_strFileName.empty())
    m_strFileName = param;
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.empty())
    m_strPrinterName = param;
  else if (m_nShellCommand == FilePrintTo && m_strDriverName.empty())
    m_strDriverName = param;
  else if (m_nShellCommand == FilePrintTo && m_strPortName.empty())
    m_strPortName = param;
}

void CCommandLineInfo::ParseLast(bool last) {
  // A file name without a command means open. This waits for the last token because a switch may
  // still follow the name, as in "a -p", which prints.
  if (last && m_nShellCommand == FileNew && !m_strFileName.empty()) m_nShellCommand = FileOpen;
}

void CVubraCommandLineInfo::ParseParam(const std::string& param, bool flag, bool last) {
  if (flag) {
    struct word {
      const char* text;
      bool* target;
    } const words[] = {{"Delete", &m_bDelete},
                       {"Preview", &m_bPreview},
                       {"Logo", &m_bLogo},
                       {"Logo2", &m_bLogo2},
                       {"Logo3", &m_bLogo3}};
    for (const word& w : words) {
      if (platform::equal_ignoring_case(param, w.text)) {
        *w.target = true;
        // The return skips the base class, so the end of the line is handled here; otherwise "a
        // -Logo" would stay at FileNew.
        ParseLast(last);
        return;
      }
    }
  }
  CCommandLineInfo::ParseParam(param, flag, last);
}

void ParseCommandLine(const std::vector<std::string>& arguments, CCommandLineInfo& info) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& token = arguments[i];
    // A lone "-" becomes an empty flag, which matches no word.
    const bool flag = !token.empty() && token[0] == '-';
    info.ParseParam(flag ? token.substr(1) : token, flag, i + 1 == arguments.size());
  }
}

}  // namespace vubra
