// The splash window shown during start-up. GTK windows live on the main thread, so the "splash thread"
// starts no thread: the window is made and painted on the main thread, which lets it paint between the
// start-up steps. Start and Close keep their results; closing by the user (Alt+F4) stays refused.
#pragma once

#include <wx/bitmap.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>

class CSplashWnd : public wxFrame {
 public:
  CSplashWnd() = default;
  ~CSplashWnd() override;

  // Loads from the resource with this id (of the program's picture table).
  void SetBitmapResource(int id) { m_resourceId = id & 0xFFFF, m_fromFile = false; }
  void SetBitmapPath(const std::wstring& path) { m_path = path, m_fromFile = true; }

  // Creates the window, sized to the bitmap and centred on the screen; true.
  virtual bool Create();
  // True when the bitmap was loaded.
  virtual bool LoadBitmap();

  void AllowClose() { m_closeAllowed = true; }
  const wxBitmap& GetBitmap() const { return m_bitmap; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);

  wxBitmap m_bitmap;
  std::wstring m_path;
  bool m_closeAllowed = false;
  bool m_fromFile = false;
  int m_resourceId = 0;
  wxPoint m_dragFrom;
};

class CVepSplashWnd : public CSplashWnd {
 public:
  CVepSplashWnd();
};

class CCustomerSplashWnd : public CSplashWnd {
 public:
  CCustomerSplashWnd();
};

// Makes the splash window and holds it until it is closed.
class CSplashThread {
 public:
  using Factory = std::function<CSplashWnd*()>;
  explicit CSplashThread(Factory factory) : m_factory(std::move(factory)) {}
  // Creates the window; false (and no window) when it could not be made.
  bool InitInstance();
  CSplashWnd* GetSplash() const { return m_splash; }
  void CloseSplash();

 private:
  Factory m_factory;
  CSplashWnd* m_splash = nullptr;
};

class CSplashThreadStarter {
 public:
  ~CSplashThreadStarter() { Close(); }
  // True when the splash was started (its window may still have failed: then nothing shows).
  bool Start(CSplashThread::Factory factory);
  // False when nothing was started; otherwise the window to activate (the application's top window when
  // none) is raised and the splash is gone.
  bool Close(wxWindow* activate = nullptr);
  CSplashThread* GetThread() const { return m_thread.get(); }

 private:
  std::unique_ptr<CSplashThread> m_thread;
};
