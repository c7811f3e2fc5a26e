// The print program's command line: the framework's switches (print, print to, DDE, unregister,
// embedding) and five flag words of its own. Each argument element is one token; a token that starts
// with "-" is a flag ("/" starts absolute paths here, never a flag).
#pragma once

#include <string>
#include <vector>

namespace vubra {

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

  virtual ~CCommandLineInfo() = default;
  // One token without its "-", whether it was a flag, whether it is the last one.
  virtual void ParseParam(const std::string& param, bool flag, bool last);

  ShellCommand m_nShellCommand = FileNew;
  std::string m_strFileName;
  std::string m_strPrinterName;
  std::string m_strDriverName;
  std::string m_strPortName;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;
  bool m_bShowSplash = true;

 protected:
  void ParseParamFlag(const std::string& param);
  void ParseParamNotFlag(const std::string& param);
  void ParseLast(bool last);
};

class CVubraCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const std::string& param, bool flag, bool last) override;

  bool m_bDelete = false;
  bool m_bPreview = false;
  bool m_bLogo = false;
  bool m_bLogo2 = false;
  bool m_bLogo3 = false;
};

// Hands each argument after the program name to info.ParseParam, in order.
void ParseCommandLine(const std::vector<std::string>& arguments, CCommandLineInfo& info);

}  // namespace vubra
