// The toolkit's resource manager: the strings of the toolkit's own windows and the menus by id. wx has no
// such manager, so this small base answers the toolkit's strings in English and menus from a table the
// program registers; one manager is installed at a time (the application's).
#pragma once

#include <wx/string.h>

#include <map>
#include <vector>

// A menu as data: items with a command id and text, separators (id 0, no children) and pop-ups (children).
// wx checks only items made checkable, so an item whose command shows a check state says so.
struct CXTPMenuTemplate {
  struct Item {
    int id = 0;
    wxString text;
    std::vector<Item> children;
    bool checkable = false;
    bool IsSeparator() const { return id == 0 && text.empty() && children.empty(); }
    bool IsPopup() const { return !children.empty(); }
  };
  std::vector<Item> items;
};

class CXTPResourceManager {
 public:
  // The toolkit's string ids: the docking panes' caption buttons and the command bars' own texts.
  enum StringId {
    IdsAutoHide = 9456,
    IdsClose = 9457,
    IdsMaximize = 9458,
    IdsRestore = 9459,
    IdsMenu = 9460,
    IdsCustomize = 9162,
    IdsAddOrRemove = 9169,
    IdsToolbarOptions = 9174,
  };

  virtual ~CXTPResourceManager() = default;

  // True when the id has a text; the text goes to target.
  virtual bool LoadString(wxString& target, int id);
  // True when the id has a menu; the menu goes to target.
  virtual bool LoadMenu(CXTPMenuTemplate& target, int id);

  // The program's menus by resource id.
  void RegisterMenu(int id, CXTPMenuTemplate menu) { m_menus[id] = std::move(menu); }
  virtual void Close() {}

 private:
  std::map<int, CXTPMenuTemplate> m_menus;
};

// The installed manager (a plain one until the program installs its own); never null.
CXTPResourceManager* XTPResourceManager();
// Installs the manager (not owned); null puts the plain one back.
void SetResourceManager(CXTPResourceManager* manager);
