// CDwgRenderer draws one drawing of the DWG kit into a device: the kit's view generation produces
// move-to, line-to, polygon and colour events for a view window and device rectangle, and the renderer
// turns them into calls of a small device interface (a wxDC behind it in the program, a recorder in the
// tests). It fits the drawing into a target rectangle with a margin (fit factor 0.95), measuring the
// drawing's extents in a first pass, and keeps a process-wide palette of 16 pen and brush slots on the
// ACI colours.
#pragma once

#include <cstdint>
#include <vector>

#include "outside/dwg_kit/dwg_kit.h"

namespace vubra {

struct CDwgPoint {
  int x = 0;
  int y = 0;
};

struct CDwgRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The drawing calls the renderer makes; colours are 0xRRGGBB.
class CDwgDevice {
 public:
  virtual ~CDwgDevice() = default;
  virtual void SelectPen(std::uint32_t rgb) = 0;
  virtual void SelectBrush(std::uint32_t rgb) = 0;
  virtual void MoveTo(int x, int y) = 0;
  // Like GDI, a line leaves out its last pixel.
  virtual void LineTo(int x, int y) = 0;
  virtual void SetPixel(int x, int y, std::uint32_t rgb) = 0;
  // Filled with the brush, outlined with the pen, winding fill.
  virtual void Polygon(const std::vector<CDwgPoint>& points) = 0;
  virtual void FillRect(const CDwgRect& rect, std::uint32_t rgb) = 0;
};

// A device that draws nothing: the measuring pass's off-screen context.
class CNullDwgDevice : public CDwgDevice {
 public:
  void SelectPen(std::uint32_t) override {}
  void SelectBrush(std::uint32_t) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void SetPixel(int, int, std::uint32_t) override {}
  void Polygon(const std::vector<CDwgPoint>&) override {}
  void FillRect(const CDwgRect&, std::uint32_t) override {}
};

class CDwgRenderer {
 public:
  static constexpr double kFitFactor = 0.95;
  static constexpr double kGenerationParameter = 10.0;

  CDwgRenderer() = default;
  ~CDwgRenderer();
  CDwgRenderer(const CDwgRenderer&) = delete;
  CDwgRenderer& operator=(const CDwgRenderer&) = delete;

  bool Load(dwg_kit::drawing* drawing);
  void SetViewSize(int width, int height);
  void SetViewRect(const CDwgRect& rect) { SetViewSize(rect.Width(), rect.Height()); }
  void SetTargetRect(const CDwgRect& rect);
  void SetColorMode(bool on) { m_colorMode = on; }
  void SetBackgroundColor(std::uint32_t rgb) { m_background = rgb; }
  void Draw(CDwgDevice& device);
  void FreeDrawing();

  static bool InitPalette();
  static bool ReleasePalette();

  // What the tests look at.
  double ViewWidth() const { return m_viewWidth; }
  double ViewHeight() const { return m_viewHeight; }
  bool ExtentsKnown() const { return m_extentsKnown; }
  static int PaletteSlotColor(int slot);
  static int PaletteRingPosition();
  static int PaletteCurrentSlot();

  // The kit's events; public so that the tests can send them as the kit would.
  static void OnMoveTo(void* user, std::int32_t x, std::int32_t y);
  static void OnLineTo(void* user, std::int32_t x, std::int32_t y);
  static void OnPolygon(void* user, std::int32_t first, std::int32_t last, const dwg_kit::kit_point* points);
  static void OnColor(void* user, std::int32_t aci);
  // Starts and ends event handling into a device without the kit (what Draw does around generate).
  void BeginEvents(CDwgDevice& device, const CDwgRect& target);
  void EndEvents();

 private:
  void Fit();
  void Refit();
  void MeasureExtents();
  void AdjustRecord(double aspect);

  bool m_colorMode = true;
  bool m_borrowed = false;
  bool m_fitted = false;
  bool m_extentsKnown = false;
  std::int16_t m_viewOption = 1;
  double m_fitFactor = kFitFactor;
  std::uint32_t m_background = 0;
  dwg_kit::drawing* m_drawing = nullptr;
  dwg_kit::view_record m_record;
  CDwgDevice* m_device = nullptr;
  CDwgPoint m_last;
  double m_viewWidth = 0;
  double m_viewHeight = 0;
  double m_extentsWidthLimit = 0;
  double m_extentsHeightLimit = 0;
  int m_viewSizeX = 0;
  int m_viewSizeY = 0;
  CDwgRect m_target;
  dwg_kit::kit_rect m_kitRect;
  std::vector<dwg_kit::view_record> m_savedViews;
};

}  // namespace vubra
