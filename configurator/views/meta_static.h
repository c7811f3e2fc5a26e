// The program's picture control and its two small dialogs: CMetaStatic shows one picture file, a Windows
// metafile drawn into its area or a raster picture shrunk to fit and centred (never enlarged); CWMFDlg is
// the help-picture pane's content and CFullBitmapPreview the large view of the help picture. CMetaFile
// reads a metafile once and plays it into any rectangle through a wxGraphicsContext.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "configurator/services/ui/vep_picture_decoder.h"
#include "configurator/views/dialog_resize.h"
#include "platform/metafile/metafile.h"

class wxButton;
class wxDC;

class CMetaFile {
 public:
  // The file read with Read; false when it cannot be opened or read.
  bool Load(const std::wstring& path);
  // A metafile, with or without the placeable header; false (and nothing held) for anything else.
  bool Read(std::span<const std::uint8_t> bytes);
  // Plays the picture into the rectangle aligned by mode (1-9 a corner, edge or the centre at the
  // picture's size, 10 the whole rectangle, 11 fit keeping the proportions); false without a picture.
  bool Draw(wxDC& dc, const wxRect& rect, int mode) const;
  void Clear() { File.reset(); }
  bool IsEmpty() const { return !File.has_value(); }
  // The placeable header of the picture held; all zero without one.
  platform::metafile::PlaceableHeader GetPlaceable() const;

  // The rectangle the picture of that size (tenths of a millimetre) takes in rect by mode. A picture
  // of 0 x 0 takes the whole rectangle.
  static wxRect AlignRect(const wxRect& rect, int mode, long long width, long long height);

 private:
  std::optional<platform::metafile::Metafile> File;
};

class CMetaStatic : public wxWindow {
 public:
  CMetaStatic(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = 0);
  // 1 shown or cleared, 0 unchanged (same path in any case) or a raster file of unknown type; for a
  // metafile its load result.
  int SetPicture(const std::wstring& path);
  void SetBackgroundColor(const wxColour& colour);
  const std::wstring& GetPicture() const { return Path; }
  static bool IsMetafilePath(const std::wstring& path);
  bool HasImage() const { return Image.IsOk(); }
  const CMetaFile& GetMetaFile() const { return MetaFile; }
  // Paints the control as it shows on screen.
  void PaintTo(wxDC& dc);

 private:
  void DrawPicture(wxDC& dc, int width, int height);
  std::wstring Path;
  CVepDecodedPicture Image;
  CMetaFile MetaFile;
  wxColour Background = *wxWHITE;
};

// The help-picture pane's content: one picture filling the panel.
class CWMFDlg : public wxPanel {
 public:
  CWMFDlg(wxWindow* parent, wxWindowID id = wxID_ANY, long style = 0);
  int SetPicture(const std::wstring& path) { return Picture->SetPicture(path); }
  CMetaStatic* GetPicture() const { return Picture; }

 private:
  CMetaStatic* Picture;
};

// The help picture at three quarters of the screen, centred, resizable.
class CFullBitmapPreview : public wxDialog {
 public:
  explicit CFullBitmapPreview(wxWindow* parent);
  void SetIconId(int id) { IconId = id; }
  // Sizes, places and fills the dialog; ShowModal runs it first.
  void InitDialog() override;
  int ShowModal() override;
  CMetaStatic* GetPicture() const { return Picture; }

  std::wstring Title;
  std::wstring PicturePath;

 private:
  CMetaStatic* Picture;
  wxButton* Ok;
  CDialogResize Resize;
  int IconId = 0;
  bool Initialized = false;
};
