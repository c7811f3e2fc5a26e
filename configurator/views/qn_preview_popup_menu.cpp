/*
 * Builds the pop-up menus of the preview hosts from command ids and holds one program-wide caption
 * table for them. During a build AddCommand gathers text, picture and check kind for an id,
 * RemoveHiddenItems drops commands that are switched off, and the finished menu stays current
 * until Track has shown it. Captions and visibility are read while building and must be set
 * before; check marks and enabling act on finished items and come after. Menu items carry ids
 * shifted by ItemIdOf, while the methods here take the unshifted command id.
 */
#include "configurator/views/qn_preview_popup_menu.h"

#include <wx/dcmemory.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <cstdlib>
#include <mutex>

#include "configurator/services/ui/draw_transparent_bitmap.h"
#include "configurator/services/ui/vep_resource_module.h"
#include "kernel/base/qn_astring.h"
#include "kernel/base/qn_wstring.h"
#include "kernel/scene/qn_language_xml.h"

namespace {

// Ties a command to the key of its language text. Ids may share a key, as 0x8001 and 0x803A do,
// because the 2D and 3D menus number the same command separately.
struct CommandKey {
  int id;
  const char* key;
};

// Searched from the top with the first match winning, so a second row for an id would have no
// effect. An id without a row, such as 0x8033, can get its text from the caption table alone.
const CommandKey kKeys[] = {
    {0x8001, "Text_ZoomWindow"},
    {0x803A, "Text_ZoomWindow"},
    {0x8002, "Text_Pan"},
    {0x8039, "Text_Pan"},
    {0x8003, "Text_ZoomAll"},
    {0x8034, "Text_ZoomAll"},
    {0x8004, "Text_ZoomIn"},
    {0x8035, "Text_ZoomIn"},
    {0x8005, "Text_ZoomOut"},
    {0x8036, "Text_ZoomOut"},
    {0x8006, "Text_Print"},
    {0x8048, "Text_Print"},
    {0x8007, "Text_CADOutput"},
    {0x8009, "Text_CADOutput"},
    {0x8049, "Text_CADOutput"},
    {0x804B, "Text_CADOutput"},
    {0x8008, "Text_CADOptions"},
    {0x800A, "Text_CADOptions"},
    {0x804A, "Text_CADOptions"},
    {0x804C, "Text_CADOptions"},
    {0x800B, "Text_Measure2D"},
    {0x800C, "Text_Copy2Clipboard"},
    {0x804E, "Text_Copy2Clipboard"},
    {0x800D, "Text_ShowAxes"},
    {0x803C, "Text_ShowAxes"},
    {0x800E, "SHOW_LINETYPES"},
    {0x800F, "SHOW_LAYERS"},
    {0x8023, "Text_View"},
    {0x8024, "VIEW_ISOMETRIC"},
    {0x8025, "Text_ViewIsoFrontRightTop"},
    {0x8026, "Text_ViewIsoFrontLeftTop"},
    {0x8027, "Text_ViewIsoBackRightTop"},
    {0x8028, "Text_ViewIsoBackLeftTop"},
    {0x8029, "Text_ViewIsoFrontRightBottom"},
    {0x802A, "Text_ViewIsoFrontLeftBottom"},
    {0x802B, "Text_ViewIsoBackRightBottom"},
    {0x802C, "Text_ViewIsoBackLeftBottom"},
    {0x802D, "VIEW_TOP"},
    {0x802E, "VIEW_BOTTOM"},
    {0x802F, "VIEW_FRONT"},
    {0x8030, "VIEW_BACK"},
    {0x8031, "VIEW_LEFT"},
    {0x8032, "VIEW_RIGHT"},
    {0x8038, "Text_Rotate"},
    {0x803D, "Text_ShowShadow"},
    {0x803E, "Text_RenderMode"},
    {0x803F, "Text_RenderSolid"},
    {0x8040, "Text_RenderWireFrame"},
    {0x8041, "Text_RenderHiddenLine"},
    {0x8042, "Text_RenderTriangulated"},
    {0x8043, "Text_RenderSolidWithEdges"},
    {0x8044, "Text_Transparency"},
    {0x8046, "Text_SmoothTransition"},
    {0x8047, "Text_ShowCuttingPlane"},
    {0x804D, "Text_Measure3D"},
    {0x8051, "Text_DriverType"},
    {0x8052, "Text_DriverWinGDI"},
    {0x8053, "Text_DriverOpenGL"},
    {0x8054, "Text_DriverDirect3D"},
};

struct CommandImage {
  int id;
  int image;
};

// The numbers are looked up in the host's resource module. Rows for check commands, such as 0x8001
// with 413, are recorded in the menu's entry but not drawn.
const CommandImage kImages[] = {
    {0x8001, 413}, {0x803A, 413}, {0x8002, 429}, {0x8039, 429}, {0x8003, 414}, {0x8034, 414}, {0x8004, 415},
    {0x8035, 415}, {0x8005, 416}, {0x8036, 416}, {0x8006, 426}, {0x8048, 426}, {0x8007, 428}, {0x8049, 428},
    {0x8008, 427}, {0x800A, 427}, {0x804A, 427}, {0x804C, 427}, {0x8009, 431}, {0x804B, 431}, {0x800B, 432},
    {0x804D, 432}, {0x800C, 435}, {0x804E, 435}, {0x800F, 436}, {0x8024, 412}, {0x8025, 420}, {0x8026, 421},
    {0x8027, 424}, {0x8028, 425}, {0x8029, 418}, {0x802A, 419}, {0x802B, 422}, {0x802C, 423}, {0x802D, 410},
    {0x802E, 411}, {0x802F, 407}, {0x8030, 406}, {0x8031, 408}, {0x8032, 409}, {0x8037, 417}, {0x8038, 430},
    {0x8044, 434}, {0x8047, 433},
};

// The caption table: one text per id, written by the hosts, read by every menu build.
struct CaptionTable {
  // Hold this for reads as well as writes: the strings are shared by all menus and hosts of the
  // program.
  std::mutex lock;
  std::array<std::wstring, qnPreviewPopupMenu::kIdCount> captions;
};

CaptionTable& Captions() {
  // Built at first use, so a host may set captions at whatever point of program start it is
  // constructed.
  static CaptionTable table;
  return table;
}

// The menus' own language resources: nothing loads languages into them, so captions come from the table
// unless a program fills this instance.
qnlab::qnLanguageXML& MenuLanguage() {
  static qnlab::qnLanguageXML language;
  return language;
}

std::wstring ToWide(const qn_wstring& text) {
  qn_astring narrow;
  return wxString::FromUTF8(text.to_narrow(narrow)).ToStdWstring();
}

}  // namespace

// Returns null for an id without a key, which leaves GetCommandText without a language text to
// offer.
const char* qnPreviewPopupMenu::GetCommandKey(int id) {
  for (const CommandKey& key : kKeys)
    if (key.id == id) return key.key;
  return nullptr;
}

int qnPreviewPopupMenu::GetCommandImage(int id) {
  for (const CommandImage& image : kImages)
    if (image.id == id) return image.image;
  return kNoImage;
}

bool qnPreviewPopupMenu::IsCheckCommand(int id) {
  // Decides at build time whether an item is checkable, and a checkable item gives up its picture.
  // The 3D window zoom 0x803A and pan 0x8039 are not listed and stay normal items, unlike their 2D
  // counterparts 0x8001 and 0x8002.
  return id == 0x8001 || id == 0x8002 || id == 0x8024 || (id >= 0x802D && id <= 0x8032);
}

// Finds the text for a build: a non-empty caption from the table wins, then the language text of
// the command's key. The result is unset when the id has neither, and the callers turn that into
// an empty string.
std::optional<std::wstring> qnPreviewPopupMenu::GetCommandText(int id) {
  qnlab::qnLanguageXML& language = MenuLanguage();
  // The environment is read only while no language is selected, so a language the program has
  // already chosen is kept.
  if (language.get_current_language().empty()) {
    const char* wanted = std::getenv("QNLAB_API_LANGUAGE");
    language.select_language(qn_wstring(wanted ? wanted : ""));
  }
  std::optional<std::wstring> text;
  if (const char* key = GetCommandKey(id)) text = ToWide(language.get_text(qn_wstring(key)));
  // Ids outside the command range must leave here, because the table below is indexed by the
  // distance from kFirstId.
  if (!IsOwnCommand(id)) return text;
  CaptionTable& table = Captions();
  std::lock_guard<std::mutex> guard(table.lock);
  const std::wstring& caption = table.captions[id - kFirstId];
  // The reference points into the shared table; the return copies the text before the guard lets
  // go of the lock.
  if (!caption.empty()) return caption;
  return text;
}

// Writes the text for later builds; a menu already built keeps its old one. An empty caption
// withdraws the host's text, and the language text applies again.
bool qnPreviewPopupMenu::SetCaption(int id, const std::wstring& caption) {
  if (!IsOwnCommand(id)) return false;
  CaptionTable& table = Captions();
  std::lock_guard<std::mutex> guard(table.lock);
  table.captions[id - kFirstId] = caption;
  return true;
}

// Commands start visible. The entry base is the command id of entry 0 and need not equal kFirstId,
// by which visibility is indexed.
qnPreviewPopupMenu::qnPreviewPopupMenu(int entryBase) : m_entryBase(entryBase) { m_visible.fill(1); }

qnPreviewPopupMenu::~qnPreviewPopupMenu() = default;

bool qnPreviewPopupMenu::SetCommandVisible(int id, bool visible) {
  if (!IsOwnCommand(id)) return false;
  // Nothing is removed from the current menu; the flag is read when RemoveHiddenItems next runs.
  m_visible[id - kFirstId] = visible ? 1 : 0;
  return true;
}

bool qnPreviewPopupMenu::IsCommandVisible(int id) const { return IsOwnCommand(id) && m_visible[id - kFirstId] != 0; }

qnPreviewPopupMenu::Entry* qnPreviewPopupMenu::FindEntry(int id) {
  // Entries count from m_entryBase: the base id is index 0, and ids below it or kIdCount and more
  // above it have no entry, even if they are valid commands.
  const int index = id - m_entryBase;
  if (index < 0 || index >= kIdCount) return nullptr;
  return &m_entries[index];
}

const qnPreviewPopupMenu::Entry* qnPreviewPopupMenu::FindEntry(int id) const {
  // The cast is sound because the other overload modifies nothing itself, and the result is handed
  // out as const again.
  return const_cast<qnPreviewPopupMenu*>(this)->FindEntry(id);
}

std::wstring qnPreviewPopupMenu::GetEntryCaption(int id) const {
  const Entry* entry = FindEntry(id);
  return entry ? entry->caption : std::wstring();
}

int qnPreviewPopupMenu::GetEntryImage(int id) const {
  const Entry* entry = FindEntry(id);
  return entry ? entry->image : kNoImage;
}

// Searches sub-menus too. It gives null before a build and after Track, so the check and enable
// methods then return false.
wxMenuItem* qnPreviewPopupMenu::FindItem(int id) const { return m_menu ? m_menu->FindItem(ItemIdOf(id)) : nullptr; }

bool qnPreviewPopupMenu::SetChecked(int id, bool checked) {
  wxMenuItem* item = FindItem(id);
  // wxWidgets asserts when a normal item is checked, hence the test before Check().
  if (!item || !item->IsCheckable()) return false;
  item->Check(checked);
  return true;
}

bool qnPreviewPopupMenu::IsChecked(int id) const {
  wxMenuItem* item = FindItem(id);
  return item && item->IsCheckable() && item->IsChecked();
}

bool qnPreviewPopupMenu::SetEnabled(int id, bool enabled) {
  wxMenuItem* item = FindItem(id);
  if (!item) return false;
  item->Enable(enabled);
  return true;
}

bool qnPreviewPopupMenu::IsEnabled(int id) const {
  wxMenuItem* item = FindItem(id);
  return item && item->IsEnabled();
}

void qnPreviewPopupMenu::AssignImage(wxMenuItem* item, int id) {
  Entry* entry = FindEntry(id);
  const int image = GetCommandImage(id);
  // Recorded before the tests below, so GetEntryImage reports the picture number even when no
  // picture is drawn.
  if (entry) entry->image = image;
  // Check items show their mark in place of a picture, and the "no picture" bitmap shows nothing.
  if (!m_module || image == kNoImage || item->IsCheckable()) return;
  // The DC handed on is first filled with the system menu colour, so the picture is drawn over the
  // background that the item will have.
  wxBitmap ground(16, 16);
  wxMemoryDC dc(ground);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
  dc.Clear();
  wxBitmap picture = DrawTransparentBitmap(m_module, image, wxColour(255, 0, 255), wxNullColour, false, dc, 0, 0);
  // A picture that could not be made leaves the item with its text alone.
  if (picture.IsOk()) item->SetBitmap(picture);
}

void qnPreviewPopupMenu::AddCommand(wxMenu* menu, int id) {
  std::wstring caption = GetCommandText(id).value_or(std::wstring());
  // The entry keeps the text as found, even when empty; the blank used below exists in the menu
  // item alone.
  if (Entry* entry = FindEntry(id)) entry->caption = caption;
  // An empty label is taken for a separator by the toolkit; a blank keeps the item an item.
  auto* item = new wxMenuItem(menu, ItemIdOf(id), caption.empty() ? wxString(" ") : wxString(caption), wxEmptyString,
                              IsCheckCommand(id) ? wxITEM_CHECK : wxITEM_NORMAL);
  // The picture is set before Append because wxWidgets ports may take it over at that moment.
  // Append then gives the item to the menu.
  AssignImage(item, id);
  menu->Append(item);
}

void qnPreviewPopupMenu::AddSubMenu(wxMenu* menu, int id, std::unique_ptr<wxMenu> sub) {
  std::wstring caption = GetCommandText(id).value_or(std::wstring());
  if (Entry* entry = FindEntry(id)) entry->caption = caption;
  // The item takes the sub-menu over through release() and deletes it with itself, so the caller's
  // pointer is spent.
  auto* item = new wxMenuItem(menu, ItemIdOf(id), caption.empty() ? wxString(" ") : wxString(caption), wxEmptyString,
                              wxITEM_NORMAL, sub.release());
  AssignImage(item, id);
  menu->Append(item);
}

// Destroys the items whose visibility flag is 0, then repairs the separators. Without recursion a
// sub-menu's contents are left alone, though the item that opens it can still go.
void qnPreviewPopupMenu::RemoveHiddenItems(wxMenu* menu, bool recurse) {
  if (!menu) return;
  for (size_t position = 0; position < menu->GetMenuItemCount();) {
    wxMenuItem* item = menu->FindItemByPosition(position);
    // A separator maps to 0, which lies outside the command range, so it passes through to the
    // tidying at the end.
    const int id = item->IsSeparator() ? 0 : CommandOf(item->GetId());
    if (IsOwnCommand(id)) {
      if (recurse && item->GetSubMenu()) RemoveHiddenItems(item->GetSubMenu(), true);
      if (m_visible[id - kFirstId] == 0) {
        // Destroying an item takes its sub-menu along: hiding 0x8023 removes all the views. The
        // position must not advance, since the next item has moved into it.
        menu->Destroy(item);
        continue;
      }
    }
    ++position;
  }
  TidySeparators(menu, false);
}

// Removes separators at the start, at the end and next to one another, or all of them when asked.
// With all false, the row A, separator, separator, B, separator becomes A, separator, B: the loop
// drops the second separator and the tail loop the last.
void qnPreviewPopupMenu::TidySeparators(wxMenu* menu, bool all) {
  if (!menu) return;
  bool previousSeparator = true;  // a separator at the start goes
  for (size_t position = 0; position < menu->GetMenuItemCount();) {
    wxMenuItem* item = menu->FindItemByPosition(position);
    if (item->IsSeparator() && (all || previousSeparator)) {
      menu->Destroy(item);
      continue;
    }
    previousSeparator = item->IsSeparator();
    ++position;
  }
  while (menu->GetMenuItemCount() > 0) {
    wxMenuItem* last = menu->FindItemByPosition(menu->GetMenuItemCount() - 1);
    if (!last->IsSeparator()) break;
    menu->Destroy(last);
  }
}

// Lists a menu in display order with 0 for a separator. A sub-menu's ids follow directly after the
// id of the item that opens it.
std::vector<int> qnPreviewPopupMenu::ItemIds(const wxMenu* menu) {
  std::vector<int> ids;
  if (!menu) return ids;
  for (const wxMenuItem* item : menu->GetMenuItems()) {
    ids.push_back(item->IsSeparator() ? 0 : CommandOf(item->GetId()));
    if (item->GetSubMenu()) {
      const std::vector<int> sub = ItemIds(item->GetSubMenu());
      ids.insert(ids.end(), sub.begin(), sub.end());
    }
  }
  return ids;
}

void qnPreviewPopupMenu::Track(wxWindow* window, int x, int y) {
  // PopupMenu returns once the user has closed the menu, so it can be destroyed right afterwards.
  // Every showing therefore needs a fresh build.
  if (m_menu && window) window->PopupMenu(m_menu.get(), window->ScreenToClient(wxPoint(x, y)));
  DestroyMenu();
}

// Pointers obtained from GetMenu or FindItem are invalid from here on; the recorded captions and
// picture numbers stay readable.
void qnPreviewPopupMenu::DestroyMenu() { m_menu.reset(); }

// 2D

std::unique_ptr<wxMenu> qnPreviewPopupMenu2D::Create2DZoomMenu() {
  std::unique_ptr<wxMenu> menu = NewMenu();
  AddCommand(menu.get(), 0x8003);
  AddCommand(menu.get(), 0x8004);
  AddCommand(menu.get(), 0x8005);
  // If 0x8001 is hidden, this separator ends up last and RemoveHiddenItems takes it away as well.
  AddSeparator(menu.get());
  AddCommand(menu.get(), 0x8001);
  RemoveHiddenItems(menu.get(), false);
  return menu;
}

bool qnPreviewPopupMenu2D::RebuildAsZoomMenu() {
  DestroyMenu();
  SetMenu(Create2DZoomMenu());
  return GetMenu() != nullptr;
}

bool qnPreviewPopupMenu2D::BuildFull2DMenu(bool /*flag*/) {
  DestroyMenu();
  // The full menu grows out of the zoom menu, so pan lands in the same group as the window zoom,
  // and hidden zoom commands are already gone.
  std::unique_ptr<wxMenu> menu = Create2DZoomMenu();
  if (!menu) return false;
  wxMenu* own = menu.get();
  AddCommand(own, 0x8002);
  AddSeparator(own);
  AddCommand(own, 0x800B);
  AddSeparator(own);
  AddCommand(own, 0x8007);
  AddCommand(own, 0x8008);
  AddSeparator(own);
  AddCommand(own, 0x8009);
  AddCommand(own, 0x800A);
  AddSeparator(own);
  for (int id : {0x800D, 0x8006, 0x800C, 0x800E, 0x800F}) AddCommand(own, id);
  // If 0x8007 and 0x8008 are both hidden, the separators around them become neighbours and one is
  // dropped here.
  RemoveHiddenItems(own, false);
  SetMenu(std::move(menu));
  return true;
}

// 3D

std::unique_ptr<wxMenu> qnPreviewPopupMenu3D::CreateList(std::initializer_list<int> ids) {
  std::unique_ptr<wxMenu> menu = NewMenu();
  for (int id : ids) {
    // In these lists 0 stands for a separator: the zoom list gives three commands, a separator and
    // the window zoom.
    if (id == 0)
      AddSeparator(menu.get());
    else
      AddCommand(menu.get(), id);
  }
  RemoveHiddenItems(menu.get(), false);
  return menu;
}

namespace {
constexpr std::initializer_list<int> kZoom3D = {0x8034, 0x8035, 0x8036, 0, 0x803A};
// This is the order on screen, not id order: top, front, right, bottom, back, left, then
// isometric.
constexpr std::initializer_list<int> kView3D = {0x802D, 0x802F, 0x8032, 0x802E, 0x8030, 0x8031, 0x8024};
constexpr std::initializer_list<int> kRender3D = {0x803F, 0x8043, 0x8040, 0x8041, 0x8042};
constexpr std::initializer_list<int> kDriver3D = {0x8052, 0x8053, 0x8054};
}  // namespace

bool qnPreviewPopupMenu3D::RebuildAsZoomMenu() {
  DestroyMenu();
  SetMenu(CreateList(kZoom3D));
  return GetMenu() != nullptr;
}

bool qnPreviewPopupMenu3D::RebuildAsViewMenu() {
  DestroyMenu();
  SetMenu(CreateList(kView3D));
  return GetMenu() != nullptr;
}

bool qnPreviewPopupMenu3D::RebuildAsRenderModeMenu() {
  DestroyMenu();
  SetMenu(CreateList(kRender3D));
  return GetMenu() != nullptr;
}

bool qnPreviewPopupMenu3D::RebuildAsDriverMenu() {
  DestroyMenu();
  SetMenu(CreateList(kDriver3D));
  return GetMenu() != nullptr;
}

bool qnPreviewPopupMenu3D::BuildFull3DMenu() {
  DestroyMenu();
  std::unique_ptr<wxMenu> menu = CreateList(kZoom3D);
  std::unique_ptr<wxMenu> views = CreateList(kView3D);
  std::unique_ptr<wxMenu> render = CreateList(kRender3D);
  std::unique_ptr<wxMenu> driver = CreateList(kDriver3D);
  // The parts are complete before one is attached to another; until then the unique pointers own
  // them and free them on this return.
  if (!menu || !views || !render || !driver) return false;
  wxMenu* own = menu.get();
  AddCommand(own, 0x8038);
  AddCommand(own, 0x8039);
  AddSeparator(own);
  // The entry stays even if each view in it is hidden; hiding 0x8023 itself is what removes it.
  AddSubMenu(own, 0x8023, std::move(views));
  AddSeparator(own);
  AddSubMenu(own, 0x803E, std::move(render));
  AddSeparator(own);
  for (int id : {0x803C, 0x803D, 0x8046}) AddCommand(own, id);
  AddSeparator(own);
  AddCommand(own, 0x8044);
  AddCommand(own, 0x8047);
  AddSeparator(own);
  AddCommand(own, 0x8049);
  AddCommand(own, 0x804A);
  AddSeparator(own);
  AddCommand(own, 0x804B);
  AddCommand(own, 0x804C);
  AddSeparator(own);
  AddCommand(own, 0x8048);
  AddCommand(own, 0x804E);
  AddSeparator(own);
  AddSubMenu(own, 0x8051, std::move(driver));
  // No recursion is needed, because CreateList has already filtered the three sub-menus.
  RemoveHiddenItems(own, false);
  // Handed over last, so GetMenu does not show a half-built menu.
  SetMenu(std::move(menu));
  return true;
}
