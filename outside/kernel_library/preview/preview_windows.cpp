// The preview windows of the kernel library: a 3D preview drawn by the z-buffer renderer the PNG writer
// uses, a 2D preview of projected scenes drawn through cairo, their mouse handling and menus, printing,
// and the generic export-options dialog. Each preview is a child window of the host whose id is its
// handle.
#include <cairo.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/graphics.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/print.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "kernel/scene/qn_geom_curves.h"
#include "kernel/scene/qn_geom_scene.h"
#include "outside/kernel_library/drawing/drawing_cairo.h"
#include "outside/kernel_library/drawing/drawing_output.h"
#include "outside/kernel_library/drawing/mesh_renderer.h"
#include "outside/kernel_library/preview/preview_plugin.h"
#include "platform/file_dialog/file_dialog.h"

namespace {

using namespace qnlab;
using namespace qnlab::drawing;

// Menu commands of the two previews.
enum : int {
  // The values serve as more than labels: id - 0x8001 is the slot in captions and id - 0x8000 the
  // wx menu item id. A new command must therefore lie in 0x8001-0x8064 to be able to take a host
  // caption.
  Zoom2DWindow = 0x8001,
  Pan2D = 0x8002,
  Zoom2DAll = 0x8003,
  Zoom2DIn = 0x8004,
  Zoom2DOut = 0x8005,
  Print2D = 0x8006,
  Measure2D = 0x800B,
  ViewIso = 0x8024,
  ViewTop = 0x802D,
  ViewBottom = 0x802E,
  ViewFront = 0x802F,
  ViewBack = 0x8030,
  ViewLeft = 0x8031,
  ViewRight = 0x8032,
  Zoom3DAll = 0x8034,
  Zoom3DIn = 0x8035,
  Zoom3DOut = 0x8036,
  Rotate3D = 0x8038,
  Pan3D = 0x8039,
  Zoom3DWindow = 0x803A,
  Axes3D = 0x803C,
  Print3D = 0x8048,
};

// One zoom step multiplies or divides by the same factor, so a step in and a step out cancel: 1 *
// 1.25 / 1.25 is 1 again.
constexpr double kZoomStep = 1.25;

// The 3D view commands and their standard view numbers (1 top, 2 front, 3 right, 4 bottom, 5 back,
// 6 left, 7 iso).
constexpr std::pair<int, int> kViews[] = {{ViewIso, 7},  {ViewTop, 1},  {ViewBottom, 4}, {ViewFront, 2},
                                          {ViewBack, 5}, {ViewLeft, 6}, {ViewRight, 3}};

// Captions: the hosts' table first, else built-in English or German.
std::mutex caption_lock;
// Slot id - 0x8001 holds the caption of a command, so the 100 slots cover 0x8001 to 0x8064;
// ViewTop (0x802D) sits in slot 44. An empty string means that the host gave no caption and the
// built-in one applies.
std::array<std::u16string, 100> captions;
bool german = false;

struct builtin_caption {
  int id;
  const char* english;
  const char* deutsch;
};
// All texts are UTF-8, which caption_of relies on when it converts them. The literals with \x9F
// are split before "er" because a hex escape runs on over every hex digit that follows and would
// swallow the "e".
const builtin_caption kBuiltin[] = {
    {Zoom2DWindow, "Zoom window", "Zoom Fenster"},
    {Pan2D, "Pan", "Verschieben"},
    {Zoom2DAll, "Zoom all", "Zoom alles"},
    {Zoom2DIn, "Zoom in",
     "Zoom gr\xC3\xB6\xC3\x9F"
     "er"},
    {Zoom2DOut, "Zoom out", "Zoom kleiner"},
    {Print2D, "Print", "Drucken"},
    {Measure2D, "Measure", "Messen"},
    {ViewIso, "Isometric", "Isometrisch"},
    {ViewTop, "Top", "Oben"},
    {ViewBottom, "Bottom", "Unten"},
    {ViewFront, "Front", "Vorne"},
    {ViewBack, "Back", "Hinten"},
    {ViewLeft, "Left", "Links"},
    {ViewRight, "Right", "Rechts"},
    {Zoom3DAll, "Zoom all", "Zoom alles"},
    {Zoom3DIn, "Zoom in",
     "Zoom gr\xC3\xB6\xC3\x9F"
     "er"},
    {Zoom3DOut, "Zoom out", "Zoom kleiner"},
    {Zoom3DWindow, "Zoom window", "Zoom Fenster"},
    {Rotate3D, "Rotate", "Drehen"},
    {Pan3D, "Pan", "Verschieben"},
    {Axes3D, "Coordinate axes", "Koordinatensystem"},
    {Print3D, "Print", "Drucken"},
};

// Looks in the host's captions first, then in kBuiltin, and falls back to the id as a decimal
// number so that a menu item has some text. The range test comes before the indexing and keeps ids
// outside the table from reading past it.
wxString caption_of(int id) {
  {
    std::lock_guard<std::mutex> guard(caption_lock);
    if (id >= 0x8001 && id <= 0x8064 && !captions[id - 0x8001].empty()) {
      // This is a reference into the shared table, so the wxString has to be built while the guard
      // is still held; set_caption may replace the text afterwards.
      const std::u16string& text = captions[id - 0x8001];
      return wxString(std::wstring(text.begin(), text.end()));
    }
  }
  for (const builtin_caption& entry : kBuiltin)
    if (entry.id == id) return wxString::FromUTF8(german ? entry.deutsch : entry.english);
  return wxString::Format("%d", id);
}

void (*log_sink)(const char*) = nullptr;

// The sink gets a pointer into text that is valid only during the call, so it must copy what it
// keeps. Without a sink the message is dropped.
void log_text(const std::string& text) {
  if (log_sink) log_sink(text.c_str());
}

// A COLORREF has red in its lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
wxColour colour_of_ref(std::uint32_t c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// Swaps the red and blue bytes and leaves green in place, for the renderer settings, which take
// 0xRRGGBB: 0x00FF8000 becomes 0x0080FF.
std::uint32_t rgb_of_ref(std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// Repacks the pixels into the three bytes per pixel, red first, that wxImage stores; the alpha
// byte is dropped. The image buffer is sized from width and height, so argb must hold exactly
// width * height values or the loop leaves the buffer.
wxImage image_of(const picture& pixels) {
  wxImage image(pixels.width, pixels.height);
  unsigned char* out = image.GetData();
  for (std::uint32_t argb : pixels.argb) {
    *out++ = (argb >> 16) & 0xFF;
    *out++ = (argb >> 8) & 0xFF;
    *out++ = argb & 0xFF;
  }
  return image;
}

// A page: the picture drawn fitted onto the printer's page, or written as a PNG when QNLAB_API_PRINT_TO
// names a file.
class picture_printout : public wxPrintout {
 public:
  // The draw function makes the page for a size in pixels, so the printout itself knows nothing of
  // 2D or 3D. It runs while the print job runs, and what it captures must live until then.
  explicit picture_printout(std::function<wxImage(int, int)> draw) : wxPrintout("Preview"), draw_(std::move(draw)) {}
  bool OnPrintPage(int) override {
    wxDC* dc = GetDC();
    if (!dc) return false;
    int width = 0, height = 0;
    dc->GetSize(&width, &height);
    // The page is drawn at the full size of the printer's DC instead of scaling up the window's
    // picture. The lower bound of 1 keeps an empty size from reaching the renderer or the bitmap.
    const wxImage page = draw_(std::max(width, 1), std::max(height, 1));
    dc->DrawBitmap(wxBitmap(page), 0, 0);
    return true;
  }
  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int* min, int* max, int* from, int* to) override { *min = *max = *from = *to = 1; }

 private:
  std::function<wxImage(int, int)> draw_;
};

// Returns 1 only when the page was written or printed; a print dialog that the user cancels gives
// 0 as well. With QNLAB_API_PRINT_TO set to a non-empty name no printer is touched.
int print_picture(wxWindow* parent, const std::function<wxImage(int, int)>& draw) {
  if (const char* file = std::getenv("QNLAB_API_PRINT_TO"); file != nullptr && *file != 0) {
    // A landscape A4 page at about 140 dots per inch, encoded in memory and written through the programs' one
    // writer.
    wxMemoryOutputStream encoded;
    if (!draw(1600, 1131).SaveFile(encoded, wxBITMAP_TYPE_PNG)) return 0;
    std::string bytes(encoded.GetLength(), '\0');
    encoded.CopyTo(bytes.data(), bytes.size());
    return qnlab::drawing::write_file_atomically(file, bytes) ? 1 : 0;
  }
  wxPrintData data;
  data.SetOrientation(wxLANDSCAPE);
  wxPrintDialogData dialog(data);
  wxPrinter printer(&dialog);
  picture_printout printout(draw);
  // QNLAB_API_NO_DIALOGS counts by being set, whatever its value; the job then goes to the printer
  // without the print dialog.
  const bool ask = std::getenv("QNLAB_API_NO_DIALOGS") == nullptr;
  return printer.Print(parent, &printout, ask) ? 1 : 0;
}

class preview_window;
// Handle to window, without ownership: the wx parent owns each window. The constructor enters it
// and the destructor removes it, so a handle also stops working when the host destroys the parent
// and never calls destroy.
std::map<std::int32_t, preview_window*> previews;

// The part the 2D and 3D previews share: the handle's registration, the zoom and pan state, the
// context menu and the course of a drag. The handlers here track the button and pass each drag on
// as press, drag and release; the subclasses decide by their armed mode what it means.
class preview_window : public wxWindow {
 public:
  preview_window(wxWindow* parent, std::int32_t id, const wxRect& rect)
      : wxWindow(parent, id, rect.GetPosition(), rect.GetSize(), wxWANTS_CHARS) {
    // wxAutoBufferedPaintDC in on_paint requires this style; with it wx does not erase the
    // background before a paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    previews[id] = this;
    Bind(wxEVT_PAINT, &preview_window::on_paint, this);
    Bind(wxEVT_LEFT_DOWN, &preview_window::on_left_down, this);
    Bind(wxEVT_LEFT_UP, &preview_window::on_left_up, this);
    // The middle button runs through the same handlers as the left one; a subclass that treats it
    // differently looks at the event in press.
    Bind(wxEVT_MIDDLE_DOWN, &preview_window::on_left_down, this);
    Bind(wxEVT_MIDDLE_UP, &preview_window::on_left_up, this);
    Bind(wxEVT_MOTION, &preview_window::on_motion, this);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
      // The wheel changes the zoom alone, so the picture grows around its own panned centre and
      // not around the pointer.
      zoom_ *= event.GetWheelRotation() > 0 ? kZoomStep : 1 / kZoomStep;
      Refresh();
    });
    Bind(wxEVT_RIGHT_UP, &preview_window::on_right_up, this);
    // Once the capture is gone the button's release may never arrive. Ending the drag here keeps
    // later mouse moves from continuing it.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { dragging_ = false; });
    // wx takes menu item ids up to 0x7FFF only: the items carry the commands moved down by 0x8000.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { command(event.GetId() + 0x8000); });
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Refresh(); });
  }
  ~preview_window() override { previews.erase(GetId()); }

  // A null scene empties the preview. The caller keeps its scene; an implementation has to take
  // out or copy whatever later paints need.
  virtual void set_scene(const qnGeomScene* scene, bool zoom_all) = 0;
  // Returns 1 when the command was carried out and 0 for an id that the preview does not know.
  // Menu clicks and the plugin table both end here.
  virtual int command(int id) = 0;
  virtual int status(int id) const = 0;
  void set_background(std::uint32_t top, std::uint32_t bottom) {
    top_ = top;
    bottom_ = bottom;
    Refresh();
  }

 protected:
  virtual void paint(wxDC& dc, int width, int height) = 0;
  virtual void press(const wxMouseEvent& event) = 0;
  virtual void drag(wxPoint from, wxPoint to, const wxMouseEvent& event) = 0;
  virtual void release(wxPoint from, wxPoint to) = 0;
  virtual std::vector<int> menu_commands() const = 0;
  // Commands that stay on until switched off or done: only these carry a check mark in the menu.
  virtual bool is_toggle(int id) const = 0;

  void release_mouse() {
    // wx asserts when a window releases a mouse it has not captured, hence the test.
    if (HasCapture()) ReleaseMouse();
  }

  // The rectangle drawn with the mouse fills the window: its centre moves to the window's centre.
  void zoom_to(wxPoint from, wxPoint to) {
    const wxRect box(from, to);
    const wxSize size = GetClientSize();
    // A click or a tiny jerk gives a box under 4 pixels and leaves the view alone instead of
    // zooming in enormously.
    if (box.width < 4 || box.height < 4 || size.x <= 0 || size.y <= 0) return;
    // The smaller ratio keeps the whole box visible. In an 800 x 600 window a 200 x 150 box at
    // (100, 100) gives k = 4; unpanned, its centre (200, 175) lies at dx = -200, dy = -125 from
    // the picture's centre, so pan becomes (800, 500) and the box's centre lands on (400, 300).
    const double k = std::min(static_cast<double>(size.x) / box.width, static_cast<double>(size.y) / box.height);
    const double dx = box.x + box.width / 2.0 - (size.x / 2.0 + pan_x_);
    const double dy = box.y + box.height / 2.0 - (size.y / 2.0 + pan_y_);
    zoom_ *= k;
    pan_x_ = -dx * k;
    pan_y_ = -dy * k;
    Refresh();
  }

  // Both colours are COLORREFs (0x00BBGGRR), not RGB, and go through rgb_of_ref or colour_of_ref
  // before use; the 2D preview draws with top_ alone.
  std::uint32_t top_ = 0xFFFFFF, bottom_ = 0xFFFFFF;
  // zoom_ is a factor on the fitted picture, 1 being the fit; pan_x_ and pan_y_ are window pixels,
  // positive to the right and down.
  double zoom_ = 1, pan_x_ = 0, pan_y_ = 0;
  bool dragging_ = false;
  // start_ is where the button went down and last_ the latest position; together they span the
  // rubber band of the zoom window modes.
  wxPoint start_, last_;

 private:
  void on_paint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (size.x > 0 && size.y > 0) paint(dc, size.x, size.y);
  }
  void on_left_down(wxMouseEvent& event) {
    SetFocus();
    dragging_ = true;
    start_ = last_ = event.GetPosition();
    press(event);
  }
  void on_motion(wxMouseEvent& event) {
    if (!dragging_) return;
    // drag gets the step since the previous event, so last_ may move on only afterwards. The
    // Refresh calls in drag merely queue a paint, which then sees the new last_.
    drag(last_, event.GetPosition(), event);
    last_ = event.GetPosition();
  }
  void on_left_up(wxMouseEvent& event) {
    if (!dragging_) return;
    // Cleared before release so that the paint it causes no longer shows the rubber band, and so
    // that a second button's release does nothing.
    dragging_ = false;
    release(start_, event.GetPosition());
  }
  void on_right_up(wxMouseEvent& event) {
    wxMenu menu;
    for (int id : menu_commands()) {
      // An id of 0 in a subclass's list stands for a separator line.
      if (id == 0) {
        menu.AppendSeparator();
        continue;
      }
      if (!is_toggle(id)) {
        menu.Append(id - 0x8000, caption_of(id));
        continue;
      }
      wxMenuItem* item = menu.AppendCheckItem(id - 0x8000, caption_of(id));
      item->Check(status(id) == 1);
    }
    // PopupMenu returns only when the menu has closed, which is why the menu can live on the
    // stack; the chosen item arrives at the wxEVT_MENU handler bound in the constructor.
    PopupMenu(&menu, event.GetPosition());
  }
};

// 3D: the meshes of the last scene, the rotation, zoom and pan, and one armed mode.
class preview_3d : public preview_window {
 public:
  using preview_window::preview_window;

  void set_scene(const qnGeomScene* scene, bool) override {
    // Only the meshes are kept, no pointer to the scene. Rotation, zoom and pan stay as they are,
    // so a new scene appears in the view the user had.
    meshes_ = scene ? scene_meshes(*scene) : std::vector<shaded_mesh>();
    cache_feature_edges(meshes_);
    Refresh();
  }

  int command(int id) override {
    for (const auto& [view_id, view] : kViews)
      if (id == view_id) {
        // The result is dereferenced untested, so kViews may hold only numbers that
        // standard_view_rotation knows. Zoom and pan are kept when the view changes.
        rotation_ = *standard_view_rotation(view);
        Refresh();
        return 1;
      }
    switch (id) {
      case Zoom3DAll:
        zoom_ = 1, pan_x_ = pan_y_ = 0;
        break;
      case Zoom3DIn:
        zoom_ *= kZoomStep;
        break;
      case Zoom3DOut:
        zoom_ /= kZoomStep;
        break;
      case Zoom3DWindow:
        mode_ = Zoom3DWindow;
        break;
      case Rotate3D:
      case Pan3D:
        mode_ = Pan3D;
        break;
      case Axes3D:
        axes_ = !axes_;
        break;
      case Print3D:
        // Uses the current rotation, zoom and background at the page's size, with a supersample of
        // 2 where the window uses 1. Printing returns its own result and needs no repaint.
        return print_picture(this, [this](int width, int height) { return image_of(render(width, height, 2)); });
      default:
        return 0;
    }
    Refresh();
    return 1;
  }

  int status(int id) const override {
    // The comparison is exact, so a view's check mark disappears with the first orbit, however
    // small.
    for (const auto& [view_id, view] : kViews)
      if (id == view_id) return rotation_ == *standard_view_rotation(view) ? 1 : 0;
    if (id == Zoom3DWindow || id == Pan3D) return mode_ == id ? 1 : 0;
    if (id == Axes3D) return axes_ ? 1 : 0;
    return 0;
  }

  // The standard view only for an exact standard rotation; the matrix always.
  void rotation(std::int32_t* view, double* matrix) const {
    if (view) {
      *view = 0;
      for (int n = 1; n <= 7; ++n)
        if (rotation_ == *standard_view_rotation(n)) *view = n;
    }
    if (matrix) {
      // The nine values go row by row into the upper left of a 4 x 4 matrix; the last row and
      // column stay those of the identity, since zoom and pan are not part of the result.
      const double m[16] = {rotation_[0],
                            rotation_[1],
                            rotation_[2],
                            0,
                            rotation_[3],
                            rotation_[4],
                            rotation_[5],
                            0,
                            rotation_[6],
                            rotation_[7],
                            rotation_[8],
                            0,
                            0,
                            0,
                            0,
                            1};
      std::copy(m, m + 16, matrix);
    }
  }
  void set_axes(bool show) {
    axes_ = show;
    Refresh();
  }
  // A mouse drag over the window as the user would make it (tests and scripted views).
  void orbit(int dx, int dy) {
    // Turning about the view's up axis, then its right axis.
    auto turn = [&](int axis, double angle) {
      const double c = std::cos(angle), s = std::sin(angle);
      // Both mixed rows are computed from the old rotation_, so the result is built in a copy;
      // writing in place would feed the new row a into row b. Mixing rows, not columns, turns
      // about the view's axes instead of the model's.
      view_rotation r = rotation_;
      const int a = axis == 1 ? 0 : 1, b = 2;  // rows mixed: x and z for the up axis, y and z for the right axis
      for (int k = 0; k < 3; ++k) {
        r[a * 3 + k] = c * rotation_[a * 3 + k] + s * rotation_[b * 3 + k];
        r[b * 3 + k] = -s * rotation_[a * 3 + k] + c * rotation_[b * 3 + k];
      }
      rotation_ = r;
    };
    // One pixel turns by 0.01 radian: a drag of 10 pixels gives 0.1, about 5.7 degrees. With both
    // distances set, the turn about the up axis comes first, and the order matters because
    // rotations do not commute.
    if (dx != 0) turn(1, dx * 0.01);
    if (dy != 0) turn(0, dy * 0.01);
    Refresh();
  }

 protected:
  picture render(int width, int height, int supersample) const {
    render_settings settings;
    settings.width = width;
    settings.height = height;
    settings.rotation = rotation_;
    settings.background_top = rgb_of_ref(top_);
    settings.background_bottom = rgb_of_ref(bottom_);
    settings.supersample = supersample;
    settings.zoom = zoom_;
    settings.pan_x = pan_x_;
    settings.pan_y = pan_y_;
    return render_meshes(meshes_, settings);
  }

  void paint(wxDC& dc, int width, int height) override {
    // Every paint renders the meshes anew; axes and rubber band are drawn over the finished bitmap
    // and so are absent from printed pages.
    dc.DrawBitmap(wxBitmap(image_of(render(width, height, 1))), 0, 0);
    if (axes_) {
      const wxPoint origin(36, height - 36);
      const wxColour colours[3] = {*wxRED, wxColour(0, 160, 0), *wxBLUE};
      const char* names[3] = {"X", "Y", "Z"};
      for (int axis = 0; axis < 3; ++axis) {
        // Column axis of the rotation tells where that model axis points in the view: row 0 to the
        // right, row 1 up. Window y grows downwards, hence the minus. An axis lying in the view
        // plane is 28 pixels long, one pointing at the viewer shrinks to its label at the origin.
        const wxPoint tip(origin.x + static_cast<int>(28 * rotation_[axis]),
                          origin.y - static_cast<int>(28 * rotation_[3 + axis]));
        dc.SetPen(wxPen(colours[axis], 2));
        dc.DrawLine(origin, tip);
        dc.SetTextForeground(colours[axis]);
        dc.DrawText(names[axis], tip);
      }
    }
    if (dragging_ && mode_ == Zoom3DWindow) {
      dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(wxRect(start_, last_));
    }
  }

  void press(const wxMouseEvent& event) override {
    // Decided once at the press and kept for the whole drag, so letting go of Shift midway does
    // not turn a pan into a rotation. It has to be read before the next line disarms the mode.
    panning_ = mode_ == Pan3D || event.MiddleIsDown() || event.ShiftDown();
    if (mode_ == Pan3D) mode_ = 0;  // the armed pan serves one drag
  }

  void drag(wxPoint from, wxPoint to, const wxMouseEvent&) override {
    // The armed zoom window goes before panning and rotating: the view stays still and only the
    // rubber band is redrawn.
    if (mode_ == Zoom3DWindow) {
      Refresh();
    } else if (panning_) {
      pan_x_ += to.x - from.x;
      pan_y_ += to.y - from.y;
      Refresh();
    } else {
      orbit(to.x - from.x, to.y - from.y);
    }
  }

  void release(wxPoint from, wxPoint to) override {
    if (mode_ == Zoom3DWindow) {
      // The mode ends with the release even if the box was too small for zoom_to to act on.
      mode_ = 0;
      zoom_to(from, to);
      release_mouse();
    }
  }

  std::vector<int> menu_commands() const override {
    return {ViewIso,   ViewTop,      ViewBottom, ViewFront, ViewBack, ViewLeft, ViewRight, 0, Zoom3DAll, Zoom3DIn,
            Zoom3DOut, Zoom3DWindow, 0,          Rotate3D,  Pan3D,    0,        Axes3D,    0, Print3D};
  }
  bool is_toggle(int id) const override {
    for (const auto& [view_id, view] : kViews)
      if (id == view_id) return true;
    return id == Zoom3DWindow || id == Pan3D || id == Axes3D;
  }

  std::vector<shaded_mesh> meshes_;
  view_rotation rotation_ = *standard_view_rotation(7);
  int mode_ = 0;
  bool axes_ = false;
  bool panning_ = false;
};

// 2D: a copy of the projected scene, zoom and pan, and the measuring clicks.
class preview_2d : public preview_window {
 public:
  using preview_window::preview_window;

  void set_scene(const qnGeomScene* scene, bool zoom_all) override {
    // drawings_ holds pointers to the entries of the scene it was collected from, so both are
    // dropped together and refilled from the private copy. The caller may then change or delete
    // its own scene.
    scene_.reset();
    drawings_.clear();
    if (scene) {
      scene_ = std::make_unique<qnGeomScene>();
      scene_->assign(*scene);
      drawings_ = collect_drawings(*scene_);
    }
    if (zoom_all) zoom_ = 1, pan_x_ = pan_y_ = 0;
    // Points picked in the old drawing mean nothing in the new one, so a half-finished measurement
    // starts over.
    points_.clear();
    Refresh();
  }

  int command(int id) override {
    switch (id) {
      case Zoom2DAll:
        zoom_ = 1, pan_x_ = pan_y_ = 0;
        break;
      case Zoom2DIn:
        zoom_ *= kZoomStep;
        break;
      case Zoom2DOut:
        zoom_ /= kZoomStep;
        break;
      case Zoom2DWindow:
      case Pan2D:
      case Measure2D:
        mode_ = id;
        // Arming a mode, even the same one again, drops a first measuring point that is still
        // waiting for its second.
        points_.clear();
        break;
      case Print2D:
        return print_picture(this, [this](int width, int height) { return draw_image(width, height); });
      default:
        return 0;
    }
    Refresh();
    return 1;
  }

  int status(int id) const override { return id == mode_ && id != 0 ? 1 : 0; }

  // A click of the measuring mode at a window point (tests click through here as the mouse does).
  void measure_click(wxPoint at) {
    // Points are kept in drawing coordinates, so zooming or panning between the two clicks does
    // not change the distance.
    points_.push_back(snap(at));
    if (points_.size() == 2) {
      const double dx = points_[1].first - points_[0].first, dy = points_[1].second - points_[0].second;
      distance_ = std::hypot(dx, dy);
      // Points (0, 0) and (3, 4) log "measure: 5.000000", while the window shows 5.00. The mode
      // then ends; the next measurement needs the command again, which also empties points_.
      log_text("measure: " + std::to_string(distance_));
      mode_ = 0;
    }
    Refresh();
  }

 protected:
  // Where the drawing lies in the window: the rectangle paint_drawings fits it into, zoomed and panned.
  wxRect2DDouble frame(int width, int height) const {
    // The rectangle grows around its own centre: 800 pixels at zoom 1.25 give a width of 1000 and,
    // without pan, a left edge at 400 - 500 = -100.
    const double w = width * zoom_, h = height * zoom_;
    return {width / 2.0 + pan_x_ - w / 2, height / 2.0 + pan_y_ - h / 2, w, h};
  }

  // Drawing coordinates of a window point, and back.
  bool transform(int width, int height, double& scale, double& mid_x, double& mid_y, wxRect2DDouble& box) const {
    const bounds2d bounds = drawing_bounds(drawings_);
    if (bounds.empty) return false;
    box = frame(width, height);
    // Snapping matches the picture only as long as this fit, 0.9 of the frame with the tighter
    // side deciding, agrees with that of paint_drawings. In an 800 x 600 frame a 100 x 100 drawing
    // gets min(7.2, 5.4) = 5.4 pixels per unit. The 1e-9 keeps a flat drawing, such as one
    // horizontal line, from dividing by zero; the other side then decides.
    scale = std::min(box.m_width * 0.9 / std::max(bounds.width(), 1e-9),
                     box.m_height * 0.9 / std::max(bounds.height(), 1e-9));
    mid_x = (bounds.min_x + bounds.max_x) / 2;
    mid_y = (bounds.min_y + bounds.max_y) / 2;
    return true;
  }

  // Starts from the click itself in drawing coordinates and replaces it by the closest candidate
  // within 10 window pixels: ends of lines, centres of circles and arcs. Without a drawing there
  // is no scale, and the result is (0, 0).
  std::pair<double, double> snap(wxPoint at) const {
    const wxSize size = GetClientSize();
    double scale = 1, mid_x = 0, mid_y = 0;
    wxRect2DDouble box;
    if (!transform(size.x, size.y, scale, mid_x, mid_y, box)) return {0, 0};
    auto to_window = [&](double x, double y) {
      return std::pair{box.m_x + box.m_width / 2 + (x - mid_x) * scale,
                       box.m_y + box.m_height / 2 - (y - mid_y) * scale};
    };
    // The inverse of to_window; the sign of y flips because drawings count upwards and windows
    // downwards. This is the answer when no candidate is near enough.
    std::pair<double, double> best{mid_x + (at.x - box.m_x - box.m_width / 2) / scale,
                                   mid_y - (at.y - box.m_y - box.m_height / 2) / scale};
    double nearest = 10;  // pixels
    auto consider = [&](double x, double y) {
      const auto [wx, wy] = to_window(x, y);
      // Measured in window pixels, so the catch radius feels the same at every zoom: at 5.4 pixels
      // per unit it covers about 1.85 units. The bound shrinks with each hit, and of equally near
      // points the first one wins.
      const double d = std::hypot(wx - at.x, wy - at.y);
      if (d < nearest) nearest = d, best = {x, y};
    };
    for (const part_drawing& drawing : drawings_)
      for (const qnGeomEntry2D* entry : drawing.entries) {
        const qnGeomSceneEntriesList& curves = entry->curves();
        for (std::int32_t i = 0; i < curves.size(); ++i) {
          const qnGeomBase* item = curves.get_item(i);
          if (auto* line = geom_cast<qnGeomLine>(item)) {
            consider(line->start.x, line->start.y);
            consider(line->end.x, line->end.y);
          } else if (auto* circle = geom_cast<qnGeomCircle>(item)) {
            consider(circle->center.x, circle->center.y);
          } else if (auto* arc = geom_cast<qnGeomArc>(item)) {
            consider(arc->center.x, arc->center.y);
          }
        }
      }
    return best;
  }

  void draw(wxDC& dc, int width, int height) const {
    dc.SetBackground(wxBrush(colour_of_ref(top_)));
    dc.Clear();
    std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::CreateFromUnknownDC(dc));
    // The cast holds because wx draws through cairo on GTK. The cairo context belongs to gc and
    // must not be used after it; without a context only the background appears.
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    if (cr) {
      const wxRect2DDouble box = frame(width, height);
      paint_drawings(cr, drawings_, box.m_x, box.m_y, box.m_width, box.m_height, 1.0);
    }
  }

  wxImage draw_image(int width, int height) const {
    wxBitmap bitmap(width, height, 24);
    {
      wxMemoryDC dc(bitmap);
      draw(dc, width, height);
    }
    return bitmap.ConvertToImage();
  }

  void paint(wxDC& dc, int width, int height) override {
    draw(dc, width, height);
    if (dragging_ && mode_ == Zoom2DWindow) {
      dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
      dc.SetBrush(*wxTRANSPARENT_BRUSH);
      dc.DrawRectangle(wxRect(start_, last_));
    }
    // A negative distance_ means that nothing has been measured yet; 0 is a real result, from two
    // clicks on the same point.
    if (distance_ >= 0) {
      dc.SetTextForeground(*wxBLACK);
      dc.DrawText(wxString::Format("%.2f", distance_), 8, 8);
    }
  }

  void press(const wxMouseEvent& event) override {
    if (mode_ == Measure2D) measure_click(event.GetPosition());
  }

  void drag(wxPoint from, wxPoint to, const wxMouseEvent&) override {
    if (mode_ == Pan2D) {
      pan_x_ += to.x - from.x;
      pan_y_ += to.y - from.y;
    }
    Refresh();
  }

  void release(wxPoint from, wxPoint to) override {
    if (mode_ == Zoom2DWindow) zoom_to(from, to);
    if (mode_ == Zoom2DWindow || mode_ == Pan2D) {
      // Pan and zoom window serve one drag each; the measuring mode survives the release because
      // it needs a second click.
      mode_ = 0;
      release_mouse();
    }
    Refresh();
  }

  std::vector<int> menu_commands() const override {
    return {Zoom2DAll, Zoom2DIn, Zoom2DOut, Zoom2DWindow, 0, Pan2D, 0, Measure2D, 0, Print2D};
  }
  bool is_toggle(int id) const override { return id == Zoom2DWindow || id == Pan2D || id == Measure2D; }

  // Declared before drawings_ and therefore destroyed after it, so the entry pointers in there
  // never outlive their scene.
  std::unique_ptr<qnGeomScene> scene_;
  std::vector<part_drawing> drawings_;
  int mode_ = 0;
  std::vector<std::pair<double, double>> points_;
  // Kept after the measuring mode ends so that paint goes on showing the last result.
  double distance_ = -1;
};

preview_window* find(std::int32_t preview) {
  auto found = previews.find(preview);
  return found == previews.end() ? nullptr : found->second;
}

int has_gui() { return wxTheApp != nullptr && wxTheApp->IsGUI() ? 1 : 0; }

// Takes the lowest free id, so a handle can come back: after 20001 is destroyed the next preview
// may be 20001 again. Ids that other windows of the host use are skipped, because the handle is
// also the wx window id. The parent owns the new window; a size below 1 is raised to 1.
std::int32_t create(int dimensions, std::intptr_t parent_address, int x, int y, int width, int height) {
  auto* parent = reinterpret_cast<wxWindow*>(parent_address);
  if (!has_gui() || parent == nullptr) return 0;
  for (std::int32_t id = 20001; id <= 29999; ++id) {
    if (previews.count(id) != 0 || wxWindow::FindWindowById(id) != nullptr) continue;
    const wxRect rect(x, y, std::max(width, 1), std::max(height, 1));
    if (dimensions == 3)
      new preview_3d(parent, id, rect);
    else
      new preview_2d(parent, id, rect);
    return id;
  }
  return 0;
}

int destroy(std::int32_t preview) {
  preview_window* window = find(preview);
  if (!window) return 0;
  window->Destroy();
  // The window's destructor already removes the entry; erasing by the handle, not through the
  // window, is harmless when it is gone.
  previews.erase(preview);
  return 1;
}

int set_scene(std::int32_t preview, const qnGeomScene* scene, int zoom_all) {
  preview_window* window = find(preview);
  if (!window) return 0;
  window->set_scene(scene, zoom_all != 0);
  return 1;
}

int command(std::int32_t preview, int id) {
  preview_window* window = find(preview);
  return window ? window->command(id) : 0;
}

int status(std::int32_t preview, int id) {
  preview_window* window = find(preview);
  return window ? window->status(id) : 0;
}

int rotation(std::int32_t preview, std::int32_t* view, double* matrix) {
  // A 2D preview fails the cast just as an unknown handle does, and both return 0; view and matrix
  // are then left untouched.
  auto* window = dynamic_cast<preview_3d*>(find(preview));
  if (!window) return 0;
  window->rotation(view, matrix);
  return 1;
}

int background(std::int32_t preview, std::uint32_t top, std::uint32_t bottom) {
  preview_window* window = find(preview);
  if (!window) return 0;
  window->set_background(top, bottom);
  return 1;
}

int axes(std::int32_t preview, int show) {
  auto* window = dynamic_cast<preview_3d*>(find(preview));
  if (!window) return 0;
  window->set_axes(show != 0);
  return 1;
}

int set_caption(int id, const char16_t* caption) {
  if (id < 0x8001 || id > 0x8064) return 0;
  std::lock_guard<std::mutex> guard(caption_lock);
  // The text is copied, so the caller may free its own at once. Null or an empty text brings the
  // built-in caption back; menus pick it up when they are next opened.
  captions[id - 0x8001] = caption ? std::u16string(caption) : std::u16string();
  return 1;
}

void set_language(const char* language) {
  const std::string code = language ? language : "";
  // Accepts anything that starts with "de", such as "de" or "deu", and exactly "ger", in lower
  // case only. Every other value, null included, switches to English.
  german = code.rfind("de", 0) == 0 || code == "ger";
}

// The generic options dialog: one text field per key.
int show_options(const char* format, std::vector<std::pair<std::string, std::string>>* options) {
  if (!has_gui() || options == nullptr || std::getenv("QNLAB_API_NO_DIALOGS") != nullptr) return 0;
  wxDialog dialog(wxTheApp->GetTopWindow(), wxID_ANY, wxString::FromUTF8(format ? format : ""), wxDefaultPosition,
                  wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "qnApiExportOptions");
  auto* grid = new wxFlexGridSizer(2, wxSize(8, 4));
  grid->AddGrowableCol(1);
  // fields[i] edits (*options)[i]: the loop adds one field per pair in order, and the write-back
  // below relies on that. The dialog owns the controls.
  std::vector<wxTextCtrl*> fields;
  for (const auto& [key, value] : *options) {
    grid->Add(new wxStaticText(&dialog, wxID_ANY, wxString::FromUTF8(key)), 0, wxALIGN_CENTER_VERTICAL);
    fields.push_back(new wxTextCtrl(&dialog, wxID_ANY, wxString::FromUTF8(value), wxDefaultPosition, wxSize(260, -1)));
    fields.back()->SetName(wxString::FromUTF8(key));
    grid->Add(fields.back(), 1, wxEXPAND);
  }
  auto* all = new wxBoxSizer(wxVERTICAL);
  all->Add(grid, 1, wxEXPAND | wxALL, 8);
  all->Add(dialog.CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  dialog.SetSizerAndFit(all);
  // The values are written back only after OK, so cancelling leaves the caller's options as they
  // were.
  if (dialog.ShowModal() != wxID_OK) return 0;
  for (std::size_t i = 0; i < fields.size(); ++i) (*options)[i].second = fields[i]->GetValue().utf8_string();
  return 1;
}

// The save dialog of an export: the proposed file's name in the folder the user saved to last (the
// proposed file's own folder the first time, and again once that folder is gone), filtered to the
// format's extension; the answer is the file the export writes (the extension added as export_target adds it).
int ask_target(const char* format, const char* extension, std::string* path) {
  if (!has_gui() || path == nullptr || std::getenv("QNLAB_API_NO_DIALOGS") != nullptr) return -1;
  // Remembered for the whole process and shared by all formats; it changes only when a dialog ends
  // with a chosen file.
  static wxString last_folder;
  std::error_code error;
  if (!last_folder.empty() && !std::filesystem::is_directory(last_folder.utf8_string(), error)) last_folder.clear();
  const std::filesystem::path proposed = std::filesystem::absolute(std::filesystem::path(*path), error);
  const wxString folder = !last_folder.empty() ? last_folder : wxString(proposed.parent_path().string());
  const wxString name = wxString::FromUTF8(proposed.filename().string());
  const wxString ext = wxString::FromUTF8(extension != nullptr ? extension : "");
  const wxString kind = wxString::FromUTF8(format != nullptr ? format : "");
  // For the format "PNG" with the extension "png" the list becomes "PNG (*.png)|*.png|All files
  // (*)|*": pairs of label and pattern, the format's own first and so preselected.
  wxString wildcard = ext.empty() ? wxString("*") : wxString::Format("%s (*.%s)|*.%s", kind, ext, ext);
  wildcard += wxString::Format("|%s (*)|*", german ? "Alle Dateien" : "All files");
  platform::file_dialog dialog(wxTheApp->GetTopWindow(), german ? "Speichern unter" : "Save as", folder, name, wildcard,
                               wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize,
                               "qnApiExportTarget");
  // The export adds the format's extension to a name typed without one: the replace question asks about that
  // file.
  dialog.complete_names(ext.ToStdWstring());
  if (dialog.ShowModal() != wxID_OK) return 0;
  const std::filesystem::path chosen(dialog.written_path().utf8_string());
  if (chosen.filename().empty()) return 0;
  last_folder = wxString::FromUTF8(chosen.parent_path().string());
  *path = chosen.string();
  return 1;
}

// The entries are matched to the struct's members by position. command, status and axes have the
// same signature, so the compiler would not notice if they were swapped.
const qnApi_preview_plugin table = {has_gui,    create, destroy,     set_scene,    command,      status,    rotation,
                                    background, axes,   set_caption, set_language, show_options, ask_target};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qnApi_preview_plugin* qnApi_preview_plugin_table() {
  return &table;
}

// The library hands its call log over once; measured distances are written there.
extern "C" __attribute__((visibility("default"))) void qnApi_preview_set_log(void (*sink)(const char*)) {
  log_sink = sink;
}

// Scripted input for tests: a drag that orbits a 3D preview, a measuring click in a 2D preview.
extern "C" __attribute__((visibility("default"))) int qnApi_preview_simulate(std::int32_t preview, int kind, int x,
                                                                             int y) {
  // Kind 0 takes x and y as drag distances, kind 1 as a point in the window. A kind that does not
  // fit the preview's type, or an unknown handle, returns 0.
  if (auto* window = dynamic_cast<preview_3d*>(find(preview)); window && kind == 0) {
    window->orbit(x, y);
    return 1;
  }
  if (auto* window = dynamic_cast<preview_2d*>(find(preview)); window && kind == 1) {
    window->measure_click(wxPoint(x, y));
    return 1;
  }
  return 0;
}
