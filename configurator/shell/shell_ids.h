// Resource and command ids of the configurator's main window: menus, toolbar buttons, panes, bitmaps.
#pragma once

namespace shell_ids {

// Menus and bitmaps of the program's resource table.
enum Resource {
  IDR_MAINFRAME = 128,  // main menu, standard toolbar, application icon
  IDR_PANE_MENU = 11,
  IDR_POPUPS = 5,
  IDI_FRAME = 4,
  IDB_LOGO = 179,
  IDB_SPLASH = 173,
  IDB_CUSTOMER_SPLASH = 99,
  IDB_ABOUT = 174,
};

// Docking panes.
enum Pane {
  PANE_PRODUCTS = 116,
  PANE_PREVIEW3D = 117,
  PANE_LIST_BROWSER = 119,
  PANE_HELP_PICTURE = 226,
  PANE_PREVIEW2D = 61549,
};

// Child windows of the panes. The numbers the panes had (5000 to 5004) are wx's stock ids, so they move.
enum PaneChild {
  CHILD_LIST_BROWSER = 6000,
  CHILD_PREVIEW2D = 6001,
  CHILD_PREVIEW3D = 6002,
  CHILD_PRODUCTS = 6003,
  CHILD_HELP_PICTURE = 6004,
};

// Commands. wx takes menu ids up to 0x7FFF only, so the numbers above it move down by 0x8000.
constexpr int kMoved = 0x8000;
constexpr int Moved(int id) { return id > 0x7FFF ? id - kMoved : id; }
enum Command {
  ID_DIMENSIONAL_DRAWING = 1006,
  ID_DETAILS = 32103,
  ID_SETTINGS_TOOL = 32790 - kMoved,
  ID_CAD2D_TOOL = 32791 - kMoved,
  ID_CAD3D_TOOL = 32792 - kMoved,
  ID_SHOW_BOM = 32812 - kMoved,
  ID_ADD_TO_BOM = 32813 - kMoved,
  ID_EXPORT_BOM_TEXT = 32814 - kMoved,
  ID_EXPORT_BOM_OWN = 32815 - kMoved,
  ID_CAD2D = 32817 - kMoved,
  ID_CAD3D = 32818 - kMoved,
  ID_EXTRAS_SETTINGS = 32819 - kMoved,
  ID_CAD_SETTINGS = 32820 - kMoved,
  ID_CONFIG_SAVE = 32821 - kMoved,
  ID_CONFIG_LOAD = 32822 - kMoved,
  ID_TOGGLE_ARTICLE_LIST = 32823 - kMoved,
  ID_HELP = 32824 - kMoved,
  ID_DISCLAIMER = 32825 - kMoved,
  ID_VIEW_PRODUCTS = 32808 - kMoved,
  ID_VIEW_PREVIEW3D = 32809 - kMoved,
  ID_VIEW_HELP_PICTURE = 32810 - kMoved,
  ID_ARTICLELIST_STANDARD = 32845 - kMoved,
  ID_ARTICLELIST_SIMPLE = 32846 - kMoved,
  ID_ARTICLELIST_THUMB = 32847 - kMoved,
  ID_PARTS_EDIT = 32848 - kMoved,
  ID_PRODUCT_INFO = 32849 - kMoved,
  ID_VIEW_LIST_BROWSER = 32850 - kMoved,
  ID_VIEW_PREVIEW2D = 40029 - kMoved,
  ID_RESET_LAYOUT = 40031 - kMoved,
  ID_SAVE_PDF3D = 40033 - kMoved,
  ID_SAVE_INVENTOR = 40039 - kMoved,
  ID_LUMO_PRODUCTS = 40040 - kMoved,
  ID_PANE_AUTOHIDE = 32782 - kMoved,
  ID_PANE_HIDE = 32783 - kMoved,
  ID_FILE_NEW = 57600 - kMoved,
  ID_FILE_OPEN = 57601 - kMoved,
  ID_FILE_SAVE = 57603 - kMoved,
  ID_FILE_SAVE_AS = 57604 - kMoved,
  ID_APP_ABOUT = 57664 - kMoved,
  ID_APP_EXIT = 57665 - kMoved,
  ID_VIEW_TOOLBAR = 59392 - kMoved,
  ID_CUSTOMIZE = 35001 - kMoved,
  ID_PRINT_SETUP = 57606 - kMoved,
  ID_AUTO_REFRESH = 32775 - kMoved,
  ID_VIEW_MODE = 32100,
  ID_ZOOM_MODE = 32102,
  ID_DETAIL_HIGH = 32839 - kMoved,
  ID_DETAIL_MEDIUM = 32840 - kMoved,
  ID_DETAIL_LOW = 32841 - kMoved,
  ID_ZOOM_ALL = 40001 - kMoved,
  ID_ZOOM_IN = 40002 - kMoved,
  ID_ZOOM_OUT = 40003 - kMoved,
  ID_ZOOM_WINDOW = 40004 - kMoved,
  ID_VIEW_ISO = 40009 - kMoved,
  ID_VIEW_TOP = 40010 - kMoved,
  ID_VIEW_BOTTOM = 40011 - kMoved,
  ID_VIEW_FRONT = 40012 - kMoved,
  ID_VIEW_BACK = 40013 - kMoved,
  ID_VIEW_LEFT = 40014 - kMoved,
  ID_VIEW_RIGHT = 40015 - kMoved,
  ID_VIEW_STATUS_BAR = 59393 - kMoved,
};

// Status bar fields after the prompt.
enum Indicator { ID_INDICATOR_CAPS = 59137, ID_INDICATOR_NUM = 59138, ID_INDICATOR_SCRL = 59139 };

}  // namespace shell_ids
