// The about box: the application title, the kernel version, the maker's texts and address, and a
// picture whose pure green shows the dialog's background.
#pragma once

#include <wx/dialog.h>

#include <string>

class CGUIHelper;
class wxStaticText;

class CAboutDlg : public wxDialog {
 public:
  enum {
    IdPicture = 1248,
    IdKernelVersion = 167,
    IdCopyright = 170,
    IdTitle = 1022,
    IdUrl = 1023,
    IdHome = 1025,
    IdAddress = 1028,
    IdName = 1029
  };
  // The maker's own address behind hyperlink 1025.
  static constexpr const char* kHomeAddress = "https://www.example.com/quantrel";

  explicit CAboutDlg(wxWindow* parent);
  void SetGUIHelper(CGUIHelper* helper) { m_guiHelper = helper; }
  void SetKernelVersion(const std::wstring& version) { m_kernelVersion = version; }
  // Fills the controls; false (nothing done) without a GUI helper.
  bool Fill();
  void InitDialog() override { Fill(); }

 private:
  CGUIHelper* m_guiHelper = nullptr;
  std::wstring m_kernelVersion;
};
