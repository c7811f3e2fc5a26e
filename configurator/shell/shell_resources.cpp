// Menus as the main window's resources hold them (their texts are placeholders that the re-captioning
// replaces) and the toolbar's pictures: the embedded PNGs and stock art.
#include "configurator/shell/shell_resources.h"

#include <wx/artprov.h>

#include "configurator/services/ui/vep_resource_module.h"
#include "configurator/services/ui/xtp_resource_manager.h"
#include "configurator/shell/shell_ids.h"

// Generated at build time from configurator/shell/res.
void RegisterShellResourceData(CVepResourceModule& module);

namespace {

using Item = CXTPMenuTemplate::Item;
using namespace shell_ids;

// The empty braces are the child list: a plain command opens nothing below it.
Item Command(int id, const char* text) { return Item{id, text, {}}; }
// An item whose update marks it checked while its pane or bar shows.
Item Toggle(int id, const char* text) { return Item{id, text, {}, true}; }
// Nothing is set, neither command nor text, which is what tells a separator from the other items.
Item Separator() { return Item{}; }
// The id is 0 because a popup only opens its children and has no command of its own; the children
// can be popups too, as under File.
Item Popup(const char* text, std::vector<Item> children) { return Item{0, text, std::move(children)}; }

// The ids are those of shell_ids, already moved into wx's range: New is 57600 - 32768 = 24832. CAD
// 2D, CAD 3D and Settings have other ids here than on the toolbar (CAD 2D is 49 in the menu and 23
// on the toolbar), so a handler bound to one does not serve the other, while New, Open, Save and
// About share one id in both places.
CXTPMenuTemplate MainMenu() {
  CXTPMenuTemplate menu;
  menu.items = {
      Popup("&File", {Command(ID_FILE_NEW, "&New"), Command(ID_FILE_OPEN, "&Open..."), Command(ID_FILE_SAVE, "&Save"),
                      Command(ID_FILE_SAVE_AS, "Save &As..."), Separator(),
                      Popup("Export bill of materials",
                            {Command(ID_EXPORT_BOM_TEXT, "As text file"), Command(ID_EXPORT_BOM_OWN, "Own format")}),
                      Popup("Create CAD", {Command(ID_CAD2D, "CAD 2D"), Command(ID_CAD3D, "CAD 3D"),
                                           Command(ID_CAD_SETTINGS, "Settings")}),
                      Popup("Configuration", {Command(ID_CONFIG_LOAD, "Load"), Command(ID_CONFIG_SAVE, "Save")}),
                      Separator(), Command(ID_APP_EXIT, "E&xit")}),
      Popup("&View",
            {Toggle(ID_VIEW_PRODUCTS, "Products"), Toggle(ID_VIEW_PREVIEW3D, "3D preview"),
             Toggle(ID_VIEW_PREVIEW2D, "2D preview"), Toggle(ID_VIEW_HELP_PICTURE, "Help picture"),
             Toggle(ID_VIEW_LIST_BROWSER, "Graphical selection"), Separator(), Toggle(ID_VIEW_TOOLBAR, "Toolbar"),
             Toggle(ID_VIEW_STATUS_BAR, "Status bar"), Separator(), Command(ID_RESET_LAYOUT, "Reset layout")}),
      Popup("E&xtras", {Command(ID_EXTRAS_SETTINGS, "Settings")}),
      Popup("&Help", {Command(ID_HELP, "Help"), Command(ID_DISCLAIMER, "Disclaimer"), Command(ID_APP_ABOUT, "About")}),
  };
  return menu;
}

// One top-level popup holds both entries. Auto Hide is a state and so a toggle; Hide is a one-time
// action and stays a plain command.
CXTPMenuTemplate PaneMenu() {
  CXTPMenuTemplate menu;
  menu.items = {Popup("Pane", {Toggle(ID_PANE_AUTOHIDE, "Auto Hide"), Command(ID_PANE_HIDE, "Hide")})};
  return menu;
}

// Pop-ups of the views (menu 5); its items are the views' own.
CXTPMenuTemplate ViewPopups() {
  // ID_DETAILS is 32103, below 0x7FFF, so it keeps its number without the move.
  CXTPMenuTemplate menu;
  menu.items = {Popup("Popup", {Command(ID_DETAILS, "Details")})};
  return menu;
}

}  // namespace

// Command ids from left to right, with 0 between groups. The 0 can serve as a divider because no
// command here has that id; a command numbered 0x8000 would become 0 when moved and be taken for
// one. Each other entry has a row in StandardToolbarPicture, so a command added here needs one
// there too.
const std::vector<int>& StandardToolbarLayout() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<int> layout = {ID_FILE_NEW,
                                          ID_FILE_OPEN,
                                          ID_FILE_SAVE,
                                          0,
                                          ID_SHOW_BOM,
                                          ID_ADD_TO_BOM,
                                          0,
                                          ID_DIMENSIONAL_DRAWING,
                                          ID_SAVE_PDF3D,
                                          ID_SAVE_INVENTOR,
                                          0,
                                          ID_CAD3D_TOOL,
                                          ID_CAD2D_TOOL,
                                          ID_SETTINGS_TOOL,
                                          0,
                                          ID_TOGGLE_ARTICLE_LIST,
                                          0,
                                          ID_ARTICLELIST_STANDARD,
                                          ID_ARTICLELIST_SIMPLE,
                                          ID_ARTICLELIST_THUMB,
                                          0,
                                          ID_PRODUCT_INFO,
                                          ID_PARTS_EDIT,
                                          0,
                                          ID_LUMO_PRODUCTS,
                                          ID_APP_ABOUT};
  return layout;
}

// Finds the stock picture of a toolbar command by its moved id, the same number the layout lists,
// and returns it at 16 by 16 pixels.
wxBitmap StandardToolbarPicture(int id) {
  // The toolbar's pictures are kept by command apart from the program's picture table: the commands that
  // wx takes moved below 0x7FFF have small numbers, which the table gives to other pictures (24, the moved
  // CAD 3D command, is the article search's button drawn on its magenta ground).
  static const std::pair<int, wxArtID> art[] = {
      {ID_FILE_NEW, wxART_NEW},
      {ID_FILE_OPEN, wxART_FILE_OPEN},
      {ID_FILE_SAVE, wxART_FILE_SAVE},
      {ID_SHOW_BOM, wxART_LIST_VIEW},
      {ID_ADD_TO_BOM, wxART_PLUS},
      {ID_DIMENSIONAL_DRAWING, wxART_EDIT},
      {ID_SAVE_PDF3D, wxART_PRINT},
      {ID_SAVE_INVENTOR, wxART_FILE_SAVE_AS},
      {ID_CAD3D_TOOL, wxART_HARDDISK},
      {ID_CAD2D_TOOL, wxART_NORMAL_FILE},
      {ID_SETTINGS_TOOL, wxART_EXECUTABLE_FILE},
      {ID_TOGGLE_ARTICLE_LIST, wxART_FIND},
      {ID_ARTICLELIST_STANDARD, wxART_REPORT_VIEW},
      {ID_ARTICLELIST_SIMPLE, wxART_LIST_VIEW},
      {ID_ARTICLELIST_THUMB, wxART_FOLDER},
      {ID_PRODUCT_INFO, wxART_INFORMATION},
      {ID_PARTS_EDIT, wxART_EDIT},
      {ID_LUMO_PRODUCTS, wxART_GO_FORWARD},
      {ID_APP_ABOUT, wxART_HELP},
  };
  // The rows are searched in order and the first match wins, so a second row for the same command
  // would have no effect. Two commands may share a picture, as the dimensional drawing and the
  // parts editor do.
  for (const auto& [command, stock] : art)
    if (command == id) return wxArtProvider::GetBitmap(stock, wxART_TOOLBAR, wxSize(16, 16));
  // An id without a row, the layout's 0 among them, gives an invalid bitmap, which a caller can
  // tell by IsOk().
  return wxBitmap();
}

// Puts the generated resource data into the module and the three menus into the manager, under
// 128, 11 and 5. A menu has to be looked up by the same number it is registered with here.
void RegisterShellResources(CVepResourceModule& module, CXTPResourceManager& manager) {
  RegisterShellResourceData(module);
  manager.RegisterMenu(IDR_MAINFRAME, MainMenu());
  manager.RegisterMenu(IDR_PANE_MENU, PaneMenu());
  manager.RegisterMenu(IDR_POPUPS, ViewPopups());
}
