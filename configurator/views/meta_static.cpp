/*
 * Displays a picture file in a control, either as a metafile or as a decoded raster image, and
 * wraps that control in a panel and a resizable dialog. SetPicture picks the kind from the file
 * extension and loads it; PaintTo makes the same choice again from the stored path. For a
 * metafile, CMetaFile computes a target rectangle and has the player send its shapes to
 * GraphicsCanvas, which turns them into wxGraphicsContext calls. Raster pictures are shrunk to fit
 * and centred.
 */
#include "configurator/views/meta_static.h"

#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "configurator/views/room_sizing.h"
#include "platform/text_codec.h"
#include "platform/text_conversion.h"

namespace mf = platform::metafile;

namespace {

wxColour Colour(const mf::Color& color) { return wxColour(color.r, color.g, color.b); }

wxPenStyle PenStyle(int style) {
  switch (style) {
    case 1:
      return wxPENSTYLE_LONG_DASH;
    case 2:
      return wxPENSTYLE_DOT;
    case 3:
    // Both styles become dot-dash, as wx has no standard pen style with two dots; unlisted values
    // draw solid.
    case 4:
      return wxPENSTYLE_DOT_DASH;
    default:
      return wxPENSTYLE_SOLID;
  }
}

wxBrushStyle HatchStyle(int hatch) {
  switch (hatch) {
    case 0:
      return wxBRUSHSTYLE_HORIZONTAL_HATCH;
    case 1:
      return wxBRUSHSTYLE_VERTICAL_HATCH;
    case 2:
      return wxBRUSHSTYLE_FDIAGONAL_HATCH;
    case 3:
      return wxBRUSHSTYLE_BDIAGONAL_HATCH;
    case 4:
      return wxBRUSHSTYLE_CROSS_HATCH;
    case 5:
      return wxBRUSHSTYLE_CROSSDIAG_HATCH;
    default:
      return wxBRUSHSTYLE_SOLID;
  }
}

// The player's shapes drawn through a graphics context.
class GraphicsCanvas : public mf::Canvas {
 public:
  explicit GraphicsCanvas(wxGraphicsContext& gc) : Gc(gc) {}

  void polyline(const std::vector<mf::Point>& points, const mf::Pen& pen) override {
    if (points.size() < 2 || !pen.visible) return;
    Gc.SetPen(MakePen(pen));
    wxGraphicsPath path = Gc.CreatePath();
    path.MoveToPoint(points[0].x, points[0].y);
    for (std::size_t index = 1; index < points.size(); ++index) path.AddLineToPoint(points[index].x, points[index].y);
    Gc.StrokePath(path);
  }

  void polygon(const std::vector<std::vector<mf::Point>>& rings, bool winding, const mf::Pen& pen,
               const mf::Brush& brush) override {
    // All rings go into one path so that the fill rule sees them together; under the odd-even rule
    // a ring inside another becomes a hole. The fill comes first so that the outline lies on top
    // of it.
    wxGraphicsPath path = Gc.CreatePath();
    for (const auto& ring : rings) {
      if (ring.empty()) continue;
      path.MoveToPoint(ring[0].x, ring[0].y);
      for (std::size_t index = 1; index < ring.size(); ++index) path.AddLineToPoint(ring[index].x, ring[index].y);
      path.CloseSubpath();
    }
    if (brush.visible) {
      Gc.SetBrush(wxBrush(Colour(brush.color), HatchStyle(brush.hatch)));
      Gc.FillPath(path, winding ? wxWINDING_RULE : wxODDEVEN_RULE);
    }
    if (pen.visible) {
      Gc.SetPen(MakePen(pen));
      Gc.StrokePath(path);
    }
  }

  void text(const mf::Point& at, const std::string& utf8, const mf::Font& font, mf::Color color, bool opaqueBackground,
            mf::Color background) override {
    // The sign of the height is dropped and the result is at least one pixel: -12.4 gives 12, and
    // 0 gives 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(std::fabs(font.height))));
    wxFontInfo info(wxSize(0, pixels));
    info.FaceName(font.face.empty() ? wxString("Sans") : wxString::FromUTF8(font.face));
    info.Italic(font.italic).Underlined(font.underline).Strikethrough(font.strikeout);
    info.Weight(std::clamp(font.weight, 1, 1000));
    const wxFont wxfont(info);
    const wxString text = wxString::FromUTF8(utf8);
    // The font's angle is in degrees, while DrawText takes radians.
    const double angle = font.angle * M_PI / 180.0;
    // The background box is parallel to the axes, so it is drawn only for unrotated text. The font
    // is set first because GetTextExtent measures with the current one.
    if (opaqueBackground && font.angle == 0) {
      Gc.SetFont(wxfont, Colour(color));
      double width = 0, height = 0;
      Gc.GetTextExtent(text, &width, &height);
      Gc.SetPen(*wxTRANSPARENT_PEN);
      Gc.SetBrush(wxBrush(Colour(background)));
      Gc.DrawRectangle(at.x, at.y, width, height);
    }
    Gc.SetFont(wxfont, Colour(color));
    if (angle == 0) {
      Gc.DrawText(text, at.x, at.y);
    } else {
      Gc.DrawText(text, at.x, at.y, angle);
    }
  }

  void image(const mf::Image& picture, const mf::Rect& target) override {
    // Four bytes per pixel must be present, 16 for a 2 by 2 picture; otherwise the loop below
    // would read past the buffer.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() < static_cast<std::size_t>(picture.width) * picture.height * 4)
      return;
    wxImage image(picture.width, picture.height);
    // GetAlpha returns null until the alpha channel has been created.
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    // wxImage keeps colour and alpha in separate arrays, so each RGBA group is split.
    for (std::size_t index = 0; index < static_cast<std::size_t>(picture.width) * picture.height; ++index) {
      rgb[index * 3] = picture.rgba[index * 4];
      rgb[index * 3 + 1] = picture.rgba[index * 4 + 1];
      rgb[index * 3 + 2] = picture.rgba[index * 4 + 2];
      alpha[index] = picture.rgba[index * 4 + 3];
    }
    // The target's edges may come in either order; only its place and size are used.
    const double left = std::min(target.left, target.right);
    const double top = std::min(target.top, target.bottom);
    const double width = std::fabs(target.right - target.left);
    const double height = std::fabs(target.bottom - target.top);
    // Stretched pixel by pixel, as the colour-on-colour stretch mode does, when the size is a sane one.
    const int w = static_cast<int>(std::lround(width));
    const int h = static_cast<int>(std::lround(height));
    // The product is computed in 64 bits so it cannot overflow. Above the limit, or when a side
    // rounds to 0, DrawBitmap does the scaling itself.
    if (w > 0 && h > 0 && static_cast<long long>(w) * h <= 4096LL * 4096) image.Rescale(w, h, wxIMAGE_QUALITY_NEAREST);
    Gc.DrawBitmap(wxBitmap(image), left, top, width, height);
  }

  void clip(const mf::Rect* rect) override {
    // Clip intersects with the region already set, so the old one must go first. A null rectangle
    // just removes the clipping.
    Gc.ResetClip();
    if (rect != nullptr) Gc.Clip(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  }

 private:
  static wxPen MakePen(const mf::Pen& pen) {
    // Thin lines stay visible: a width of 0.3 rounds to 0 and is raised to 1.
    return wxPen(Colour(pen.color), std::max(1, static_cast<int>(std::lround(pen.width))), PenStyle(pen.style));
  }
  // Borrowed, so the context must outlive the canvas; Draw creates it first.
  wxGraphicsContext& Gc;
};

}  // namespace

// ---- the metafile ----

bool CMetaFile::Load(const std::wstring& path) {
  std::string error;
  std::optional<mf::Metafile> file = mf::Metafile::load(std::filesystem::path(platform::wide_to_utf8(path)), &error);
  // File is replaced only after a successful load, so a failure leaves the earlier metafile in
  // place.
  if (!file) return false;
  File = std::move(file);
  return true;
}

bool CMetaFile::Read(std::span<const std::uint8_t> bytes) {
  std::optional<mf::Metafile> file = mf::Metafile::read(bytes);
  if (!file) return false;
  File = std::move(file);
  return true;
}

mf::PlaceableHeader CMetaFile::GetPlaceable() const { return File ? File->placeable() : mf::PlaceableHeader{}; }

// Places a picture of the given size in a rectangle. Modes 1 to 9 form a grid: 1-3 top, 4-6
// middle, 7-9 bottom, each in the order left, centre, right, so 6 is middle right. Mode 10 fills
// the rectangle, mode 11 fits the picture keeping its aspect, and other modes leave the rectangle
// as it is.
wxRect CMetaFile::AlignRect(const wxRect& rect, int mode, long long width, long long height) {
  const long long left0 = rect.GetLeft();
  const long long top0 = rect.GetTop();
  // Edges are left plus width, one more than wxRect::GetRight, so that differences give the full
  // size.
  const long long right0 = left0 + rect.GetWidth();
  const long long bottom0 = top0 + rect.GetHeight();
  long long left = left0, top = top0, right = right0, bottom = bottom0;
  if (width == 0 && height == 0) return rect;
  bool clamp = true;
  switch (mode) {
    case 1:
    case 2:
    case 3:
      bottom = top + height;
      break;
    case 4:
    case 5:
    case 6:
      top = (top + bottom - height) / 2;
      bottom = top + height;
      break;
    case 7:
    case 8:
    case 9:
      top = bottom - height;
      break;
    case 10:
      return rect;
    case 11: {
      clamp = false;
      // Guards the divisions below.
      if (width == 0 || height == 0) return rect;
      const long long rw = right - left;
      const long long rh = bottom - top;
      // Compares the aspect ratios by cross-multiplying, without fractions. A 100 by 100 picture
      // in a 200 by 100 rectangle gives 20000 > 10000, so the height limits: w is 100 and left
      // moves in by 50.
      if (rw * height > rh * width) {
        const long long w = rh * width / height;
        left = (left + right - w) / 2;
        right = left + w;
      } else {
        const long long h = rw * height / width;
        top = (top + bottom - h) / 2;
        bottom = top + h;
      }
      break;
    }
    default:
      break;
  }
  if (mode >= 1 && mode <= 9) {
    switch ((mode - 1) % 3) {
      case 0:
        right = left + width;
        break;
      case 1:
        left = (left + right - width) / 2;
        right = left + width;
        break;
      default:
        left = right - width;
        break;
    }
  }
  // Cuts the result to the given rectangle: a width of 300 centred in 200 runs from -50 to 250 and
  // becomes 0 to 200. The rectangle must not have a negative size, as std::clamp needs ordered
  // limits.
  if (clamp) {
    left = std::clamp(left, left0, right0);
    right = std::clamp(right, left0, right0);
    top = std::clamp(top, top0, bottom0);
    bottom = std::clamp(bottom, top0, bottom0);
  }
  return wxRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top));
}

bool CMetaFile::Draw(wxDC& dc, const wxRect& rect, int mode) const {
  if (!File) return false;
  const mf::PlaceableHeader& header = File->placeable();
  wxRect target = rect;
  // Converts the header's extent to 254 per inch, so 1440 units at 1440 per inch give 254. Without
  // a unit size there is nothing to convert, and the metafile fills the whole rectangle.
  if (header.units_per_inch != 0) {
    const long long width = (static_cast<long long>(header.right) - header.left) * 254 / header.units_per_inch;
    const long long height = (static_cast<long long>(header.bottom) - header.top) * 254 / header.units_per_inch;
    target = AlignRect(rect, mode, width, height);
  }
  std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
  // Not every kind of DC yields a graphics context; then nothing is drawn.
  if (!gc) return false;
  gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
  GraphicsCanvas canvas(*gc);
  const mf::Rect area{static_cast<double>(target.GetLeft()), static_cast<double>(target.GetTop()),
                      static_cast<double>(target.GetLeft() + target.GetWidth()),
                      static_cast<double>(target.GetTop() + target.GetHeight())};
  return File->play(canvas, area);
}

// ---- the picture control ----

CMetaStatic::CMetaStatic(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxWindow(parent, id, position, size, style | wxFULL_REPAINT_ON_RESIZE) {
  // Required by wxAutoBufferedPaintDC; PaintTo clears the whole client area itself.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Refresh();
  });
}

bool CMetaStatic::IsMetafilePath(const std::wstring& path) {
  const std::size_t dot = path.rfind(L'.');
  return dot != std::wstring::npos && wxString(path.substr(dot)).IsSameAs(".wmf", false);
}

// Returns 1 when the picture was taken over or cleared, and 0 for an unchanged path, a metafile
// that fails to load or an unknown file type. Paths are compared without case, and an equal one is
// not read again; to reload a file, set an empty path first.
int CMetaStatic::SetPicture(const std::wstring& path) {
  int result = 1;
  if (path.empty()) {
    Path.clear();
    MetaFile.Clear();
  } else if (wxString(path).IsSameAs(wxString(Path), false)) {
    result = 0;
  } else {
    Path = path;
    if (IsMetafilePath(path)) {
      result = MetaFile.Load(path) ? 1 : 0;
    } else {
      // Emptied first, so that an unknown file type leaves only the background and not the
      // previous picture.
      Image = {};
      const std::string narrow = ToNarrow(path);
      if (CVepPictureDecoder::IsKnownFileType(narrow)) {
        Image = CVepPictureDecoder::DecodeFile(narrow);
      } else {
        result = 0;
      }
    }
  }
  Refresh(true);
  return result;
}

void CMetaStatic::SetBackgroundColor(const wxColour& colour) {
  Background = colour;
  Refresh();
}

void CMetaStatic::PaintTo(wxDC& dc) {
  const wxSize size = GetClientSize();
  dc.SetBackground(wxBrush(Background));
  dc.Clear();
  if (Path.empty()) return;
  if (IsMetafilePath(Path)) {
    // Mode 11 keeps the aspect, so only the ratio of the metafile's sides matters here.
    MetaFile.Draw(dc, wxRect(wxPoint(0, 0), size), 11);
  } else {
    DrawPicture(dc, size.x, size.y);
  }
}

void CMetaStatic::DrawPicture(wxDC& dc, int width, int height) {
  if (!Image.IsOk()) return;
  // The last argument makes wxImage borrow the pixels without freeing them, so Image must stay
  // unchanged while this object uses them. The cast is needed because the constructor takes a
  // non-const pointer.
  wxImage image(Image.width, Image.height, const_cast<unsigned char*>(Image.rgb.data()), true);
  // Shrunk to the control keeping its aspect (the whole control's room, not a square of its shorter side);
  // a raster picture is never blown up beyond its own size, which would only blur it.
  const room_sizing::Size shown = room_sizing::FitPicture({Image.width, Image.height}, {width, height}, false);
  const int w = shown.width;
  const int h = shown.height;
  // Scale returns a new image, so the borrowed pixels are not altered.
  if (w != Image.width || h != Image.height) image = image.Scale(w, h, wxIMAGE_QUALITY_HIGH);
  dc.DrawBitmap(wxBitmap(image), (width - w) / 2, (height - h) / 2);
}

// ---- the dialogs ----

CWMFDlg::CWMFDlg(wxWindow* parent, wxWindowID id, long style)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, style) {
  // Created before the size handler is bound, because the handler uses it. The panel, as its
  // parent, destroys it.
  Picture = new CMetaStatic(this, 1180);
  Picture->SetBackgroundColor(*wxWHITE);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    // The client area: a pane's frame line stays visible around the picture.
    Picture->SetSize(wxRect(wxPoint(0, 0), GetClientSize()));
    event.Skip();
  });
}

CFullBitmapPreview::CFullBitmapPreview(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  Picture = new CMetaStatic(this, 139, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  Ok = new wxButton(this, wxID_OK, "OK");
  // Positions are in dialog units for a client area of 220 by 134; the SetClientSize call below
  // must use the same size.
  Resize.SetBase(this, wxSize(220, 134));
  Resize.Add(this, Picture, wxRect(7, 7, 206, 100), {0, 0, 1, 1});
  Resize.Add(this, Ok, wxRect(84, 113, 50, 14), {0.5, 1, 0.5, 1});
  SetClientSize(ConvertDialogToPixels(wxSize(220, 134)));
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    Resize.Apply(GetClientSize());
    event.Skip();
  });
}

// The set-up runs once, so a dialog shown again keeps the size the user gave it. Title and
// PicturePath must therefore be set before the first call; later changes are not picked up here.
void CFullBitmapPreview::InitDialog() {
  if (!Initialized) {
    Initialized = true;
    const wxRect screen = wxDisplay(0u).GetGeometry();
    // Three quarters of each side: 1440 by 810 on a 1920 by 1080 screen.
    SetSize(0, 0, static_cast<int>(screen.width * 0.75), static_cast<int>(screen.height * 0.75));
    CentreOnScreen();
    if (!Title.empty()) SetTitle(Title);
    Picture->SetBackgroundColor(*wxWHITE);
    if (!PicturePath.empty()) Picture->SetPicture(PicturePath);
    Resize.Apply(GetClientSize());
  }
  wxDialog::InitDialog();
}

int CFullBitmapPreview::ShowModal() {
  // Called up front so that size and picture are in place before the dialog appears; the
  // Initialized flag makes a further call by wx harmless to the layout.
  InitDialog();
  return wxDialog::ShowModal();
}
