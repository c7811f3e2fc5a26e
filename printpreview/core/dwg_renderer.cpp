// The renderer: view set-up and fitting with the kit, and the kit's events turned into device calls.
#include "printpreview/core/dwg_renderer.h"

#include <algorithm>
#include <cstdlib>

#include "outside/dxf/dxf_render.h"
#include "printpreview/core/kit_services.h"

namespace vubra {
namespace {

// Loads a kit drawing, works out the view window that shows it and replays the drawing's events
// into a device. Load sets up the view and measures the drawing in a dry run; SetViewSize or
// SetTargetRect then fits the window, and Draw gives it the target's shape and generates. The
// static On handlers find their renderer through the kit's user pointer, set just around generate,
// and act only between BeginEvents and EndEvents. InitPalette has to run first, since it registers
// those handlers and fills the palette. Palette and event rectangle are shared by all renderers,
// without locking.
constexpr dwg_kit::kit_rect kScreenRect{0, 0, 480, 360};
constexpr std::uint32_t kWhite = 0xFFFFFF;

// One palette for all renderers: 16 pen and brush slots; 0 to 7 always hold ACI 0 to 7, 8 to 15 are a
// ring for the other colours a drawing uses.
struct Palette {
  // ACI numbers, not RGB values; they become colours when a pen or brush is selected.
  int slotColor[16] = {};
  int ring = 8;
  // -1 outside event handling; OnLineTo and OnPolygon then fall back to slot 0.
  int current = -1;
  int uses = 0;
};
Palette g_palette;

// The rectangle the running generation's events are relative to (one generation runs at a time).
CDwgRect g_eventRect;

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

CDwgRenderer::~CDwgRenderer() {
  if (!m_borrowed && m_drawing != nullptr) dwg_kit::release_view(m_drawing);
  m_savedViews.clear();
}

// Counts its users: a call that finds the count at 0 registers the handlers and resets the slots,
// later ones only add one, so the ring colours in use are kept.
bool CDwgRenderer::InitPalette() {
  if (g_palette.uses++ > 0) return true;
  dwg_kit::set_drawing_callbacks(OnMoveTo, OnLineTo, OnPolygon, OnColor);
  dwg_kit::set_generation_find_file(dwg_kit::default_find_file);
  dwg_kit::set_find_file(FindDrawingFile);
  std::uint8_t identity[256];
  for (int i = 0; i < 256; ++i) identity[i] = static_cast<std::uint8_t>(i);
  dwg_kit::set_color_map(identity);
  for (int i = 0; i < 16; ++i) g_palette.slotColor[i] = i;
  g_palette.ring = 8;
  g_palette.current = -1;
  return true;
}

// Only counts down: the callbacks stay registered and the slots keep their colours until
// InitPalette starts from 0 again.
bool CDwgRenderer::ReleasePalette() {
  if (g_palette.uses <= 0) return false;
  --g_palette.uses;
  return true;
}

int CDwgRenderer::PaletteSlotColor(int slot) { return g_palette.slotColor[slot]; }
int CDwgRenderer::PaletteRingPosition() { return g_palette.ring; }
int CDwgRenderer::PaletteCurrentSlot() { return g_palette.current; }

bool CDwgRenderer::Load(dwg_kit::drawing* drawing) {
  m_extentsKnown = false;
  m_fitted = false;
  dwg_kit::set_generation_parameter(kGenerationParameter);
  m_savedViews.clear();
  m_record = {};
  dwg_kit::set_view_option(static_cast<std::uint8_t>(m_viewOption));
  const std::uint8_t noEntity[8] = {};
  dwg_kit::kit_rect returned;
  if (!dwg_kit::initialize_view(drawing, &m_record, kScreenRect, &returned, noEntity)) return false;
  m_kitRect = returned;
  m_drawing = drawing;
  dwg_kit::get_view(drawing, &m_record);
  m_viewWidth = m_record.width;
  m_viewHeight = m_record.height;
  // Written as !(x > 0) so that NaN is caught along with zero and negative sizes; AdjustRecord
  // divides by the width.
  if (!(m_viewWidth > 0) || !(m_viewHeight > 0)) {
    m_viewWidth = 480;
    m_viewHeight = 360;
  }
  MeasureExtents();
  return true;
}

// The aspect is height over width. One side grows and neither shrinks, so the whole view window
// stays visible: a 480 x 360 view (0.75) becomes 480 x 480 for aspect 1 and 720 x 360 for aspect
// 0.5.
void CDwgRenderer::AdjustRecord(double aspect) {
  if (aspect > m_viewHeight / m_viewWidth) {
    m_record.width = m_viewWidth;
    m_record.height = aspect * m_viewWidth;
  } else {
    m_record.width = m_viewHeight / aspect;
    m_record.height = m_viewHeight;
  }
}

void CDwgRenderer::MeasureExtents() {
  CNullDwgDevice offScreen;
  const CDwgRect screen{kScreenRect.left, kScreenRect.top, kScreenRect.right, kScreenRect.bottom};
  BeginEvents(offScreen, screen);
  AdjustRecord(360.0 / 480.0);
  dwg_kit::kit_rect returned;
  dwg_kit::set_up_view(m_drawing, m_record, kScreenRect, &returned);
  dwg_kit::set_user_pointer(m_drawing, this);
  dwg_kit::generate(m_drawing);
  dwg_kit::set_user_pointer(m_drawing, nullptr);
  EndEvents();
  dwg_kit::extents_size(m_drawing, &m_extentsWidthLimit, &m_extentsHeightLimit);
  // NaN fails this test too. Outside the range m_extentsKnown stays false, and Fit then does not
  // cap the window.
  auto inRange = [](double v) { return v >= 0.0001 && v <= 1e10; };
  if (inRange(m_extentsWidthLimit) && inRange(m_extentsHeightLimit)) {
    Refit();
    m_extentsKnown = true;
  }
}

void CDwgRenderer::Refit() {
  dwg_kit::get_view(m_drawing, &m_record);
  m_viewWidth = m_record.width / m_fitFactor;
  m_viewHeight = m_record.height / m_fitFactor;
  dwg_kit::view_changed(m_drawing);
}

void CDwgRenderer::SetViewSize(int width, int height) {
  if (m_drawing == nullptr) return;
  dwg_kit::view_changed(m_drawing);
  // Load clears m_fitted, so a new drawing is fitted even when the size has not changed.
  if (width == m_viewSizeX && height == m_viewSizeY && m_fitted) return;
  m_viewSizeX = width;
  m_viewSizeY = height;
  SetTargetRect({0, 0, width, height});
}

// Without a drawing the rectangle is only stored. Load does not fit to it, so fitting waits for
// the next call.
void CDwgRenderer::SetTargetRect(const CDwgRect& rect) {
  m_target = rect;
  if (m_drawing != nullptr) Fit();
}

void CDwgRenderer::Fit() {
  const double tw = m_target.Width();
  const double th = m_target.Height();
  // A target or record without area leaves the view as it is (and the kit then draws nothing).
  if (!(tw > 0) || !(th > 0) || !(m_record.width > 0) || !(m_record.height > 0)) return;
  // The scale at which the whole record fits the target. A 480 x 360 record in a 960 x 360 target
  // gives s = min(2, 1) = 1 and a window of 960 x 360; extents of 400 x 300 cap it to that size,
  // and the fit factor widens it to about 421 x 316.
  const double s = std::min(tw / m_record.width, th / m_record.height);
  m_viewWidth = tw / s;
  m_viewHeight = th / s;
  if (m_extentsKnown) {
    m_viewWidth = std::min(m_viewWidth, m_extentsWidthLimit);
    m_viewHeight = std::min(m_viewHeight, m_extentsHeightLimit);
  }
  m_viewWidth /= m_fitFactor;
  m_viewHeight /= m_fitFactor;
  m_fitted = true;
  dwg_kit::view_changed(m_drawing);
}

void CDwgRenderer::Draw(CDwgDevice& device) {
  // A device still set means events are being handled; a second run would overwrite the shared
  // event rectangle and current slot.
  if (m_device != nullptr || m_drawing == nullptr) return;
  BeginEvents(device, m_target);
  // Covers the whole view, not just the target, so the area around a smaller target is painted
  // too.
  device.FillRect({0, 0, m_viewSizeX, m_viewSizeY}, m_colorMode ? m_background : kWhite);
  const double tw = m_target.Width();
  const double th = m_target.Height();
  if (tw > 0 && th > 0) {
    AdjustRecord(th / tw);
    dwg_kit::kit_rect returned;
    dwg_kit::set_up_view(m_drawing, m_record, {m_target.left, m_target.top, m_target.right, m_target.bottom},
                         &returned);
    dwg_kit::set_user_pointer(m_drawing, this);
    dwg_kit::generate(m_drawing);
    dwg_kit::set_user_pointer(m_drawing, nullptr);
  }
  EndEvents();
}

// Clearing the pointer keeps the destructor from releasing the same view again.
void CDwgRenderer::FreeDrawing() {
  if (m_drawing != nullptr) dwg_kit::release_view(m_drawing);
  m_drawing = nullptr;
}

void CDwgRenderer::BeginEvents(CDwgDevice& device, const CDwgRect& target) {
  m_device = &device;
  g_eventRect = target;
  m_last = {0, 0};
  device.SelectPen(qndxf::aci_rgb(g_palette.slotColor[0]));
  device.SelectBrush(qndxf::aci_rgb(g_palette.slotColor[0]));
  g_palette.current = 0;
}

void CDwgRenderer::EndEvents() {
  g_palette.current = -1;
  m_device = nullptr;
}

void CDwgRenderer::OnMoveTo(void* user, std::int32_t x, std::int32_t y) {
  auto* self = static_cast<CDwgRenderer*>(user);
  if (self == nullptr || self->m_device == nullptr) return;
  // The kit's y is measured up from the bottom edge: with bottom 360, y = 10 lands on 350. m_last
  // stays in kit coordinates.
  self->m_device->MoveTo(g_eventRect.left + x, g_eventRect.bottom - y);
  self->m_last = {x, y};
}

void CDwgRenderer::OnLineTo(void* user, std::int32_t x, std::int32_t y) {
  auto* self = static_cast<CDwgRenderer*>(user);
  if (self == nullptr || self->m_device == nullptr) return;
  CDwgDevice& device = *self->m_device;
  const int dx = x - self->m_last.x;
  const int dy = y - self->m_last.y;
  // A line of no length has no direction to run on in, so LineTo would show nothing; a pixel is
  // set instead.
  if (dx == 0 && dy == 0) {
    const int slot = g_palette.current < 0 ? 0 : g_palette.current;
    device.SetPixel(g_eventRect.left + x, g_eventRect.bottom - y, qndxf::aci_rgb(g_palette.slotColor[slot]));
    return;
  }
  // The device leaves out a line's last pixel, so the line runs one pixel on in its direction.
  int ex = x;
  int ey = y;
  if (dx == 0) {
    ey = y + Sign(dy);
  } else if (dy == 0) {
    ex = x + Sign(dx);
  } else {
    // The slope in eighths, truncated. From 3 to 19 the end moves on both axes, otherwise along
    // the longer one: dx 10, dy 5 gives 4, both; dx 10, dy 3 gives 2, only x; dx 3, dy 8 gives 21,
    // only y.
    const int h = 8 * dy / dx;
    if (std::abs(h) >= 3 && std::abs(h) <= 19) {
      ex = x + Sign(dx);
      ey = y + Sign(dy);
    } else if (std::abs(dy) > std::abs(dx)) {
      ey = y + Sign(dy);
    } else {
      ex = x + Sign(dx);
    }
  }
  device.LineTo(g_eventRect.left + ex, g_eventRect.bottom - ey);
  // Back to the true end, or the next line would start one pixel off.
  device.MoveTo(g_eventRect.left + x, g_eventRect.bottom - y);
  self->m_last = {x, y};
}

void CDwgRenderer::OnPolygon(void* user, std::int32_t first, std::int32_t last, const dwg_kit::kit_point* points) {
  auto* self = static_cast<CDwgRenderer*>(user);
  if (self == nullptr || self->m_device == nullptr || points == nullptr || last < first || first < 0) return;
  std::vector<CDwgPoint> corners;
  corners.reserve(static_cast<std::size_t>(last - first + 1));
  for (std::int32_t i = first; i <= last; ++i)
    corners.push_back({g_eventRect.left + points[i].x, g_eventRect.bottom - points[i].y});
  const int slot = g_palette.current < 0 ? 0 : g_palette.current;
  // OnColor selects only the pen, so the brush is brought to the current colour here.
  self->m_device->SelectBrush(qndxf::aci_rgb(g_palette.slotColor[slot]));
  self->m_device->Polygon(corners);
}

void CDwgRenderer::OnColor(void* user, std::int32_t aci) {
  auto* self = static_cast<CDwgRenderer*>(user);
  if (self == nullptr || self->m_device == nullptr) return;
  int c = aci;
  if (c == 7 && self->m_background != 0) c = 0;
  if (!self->m_colorMode) c = 0;
  int slot = -1;
  if (c < 8 && c >= 0) {
    slot = c;
  } else {
    for (int i = 8; i < 16 && slot < 0; ++i)
      if (g_palette.slotColor[i] == c) slot = i;
    if (slot < 0) {
      // The slot filled longest ago is overwritten: with the ring at 15, a new colour 30 goes into
      // slot 15 and the position wraps to 8.
      slot = g_palette.ring;
      g_palette.slotColor[slot] = c;
      g_palette.ring = g_palette.ring == 15 ? 8 : g_palette.ring + 1;
    }
  }
  g_palette.current = slot;
  self->m_device->SelectPen(qndxf::aci_rgb(g_palette.slotColor[slot]));
}

}  // namespace vubra
