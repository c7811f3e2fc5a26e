// What the 2D and 3D preview hosts share: the window into which the kernel library puts its preview as a
// child whose id is the preview handle, the kernel client the host borrows, sizing the kernel window
// with the host's client area, and the commands of the host's menus arriving as wxEVT_MENU.
#pragma once

#include <wx/window.h>

#include <cstdint>
#include <string>

class qnHelper;
class CVepResourceModule;
namespace qnlab {
class qnApi;
}  // namespace qnlab

// A colour as the kernel library takes it: 0x00BBGGRR.
using COLORREF = std::uint32_t;

class qnPreviewHost : public wxWindow {
 public:
  qnPreviewHost();
  ~qnPreviewHost() override;

  // The child window; owners use (0, 0, 10, 10) and then lay the host out.
  bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxPoint(0, 0), const wxSize& size = wxSize(10, 10),
              long style = wxTAB_TRAVERSAL);

  // The preview handle, 0 for none; the kernel's window is the child with that id.
  int GetPreviewHandle() const { return m_preview; }
  wxWindow* GetKernelWindow() const;
  qnHelper* GetClient() const { return m_client; }
  // Where menu pictures come from (none: no pictures).
  void SetResourceModule(const CVepResourceModule* module) { m_module = module; }

 protected:
  // The binding, null without a client.
  qnlab::qnApi* Api() const;
  // A kernel preview exists and the client is bound.
  bool Live() const { return m_preview != 0 && Api() != nullptr; }
  // Lays the kernel window over the whole client area.
  void FitKernelWindow(int width, int height);
  // Focus to the kernel window after every menu command.
  void FocusKernelWindow();
  // One command of the host's menus (any id of 0x8001-0x8064); unknown ones do nothing.
  virtual void OnPreviewCommand(int id) = 0;
  // A zoom command's caption: the zoom title, ", " and the mode ("Zoom, window"). A mode text that
  // already begins with the title ("Zoom all") stands alone, so that no item reads "Zoom, Zoom all".
  static std::wstring ZoomCaption(const std::wstring& title, const std::wstring& mode);

  qnHelper* m_client = nullptr;
  int m_preview = 0;
  const CVepResourceModule* m_module = nullptr;

 private:
  void OnSize(wxSizeEvent& event);
  void OnMenu(wxCommandEvent& event);
};
