// The pop-up menus of the preview host windows: the command ids of the kernel's 2D and 3D previews, their
// captions (a process-wide table the hosts fill, else the kernel language texts), their 16 x 16 pictures
// and the zoom, view and full menus built item by item. GTK draws the items; a menu lives only while it
// is shown and is built anew for every show.
#pragma once

#include <wx/menu.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CVepResourceModule;
class wxWindow;

class qnPreviewPopupMenu {
 public:
  // The ids the menu machinery accepts: 0x8001 to 0x8064 (100 ids); 2D uses 0x8001-0x800F, 3D 0x8023-0x8054.
  static constexpr int kFirstId = 0x8001;
  static constexpr int kLastId = 0x8064;
  static constexpr int kIdCount = kLastId - kFirstId + 1;
  // The picture that stands for "no picture".
  static constexpr int kNoImage = 405;

  // The caption of a command: the table's caption when it is not empty, else the text of the command's
  // key in the kernel language resources (empty for an unknown key). Nothing for an id without key and
  // without a caption in the table.
  static std::optional<std::wstring> GetCommandText(int id);
  // Stores a caption for an id of 0x8001-0x8064; false for any other id.
  static bool SetCaption(int id, const std::wstring& caption);
  // The text key of a command; null for an id without one.
  static const char* GetCommandKey(int id);
  // The picture resource of a command (kNoImage when it has none).
  static int GetCommandImage(int id);
  // Commands shown with a check mark: the standard views in 3D, zoom window and pan in 2D.
  static bool IsCheckCommand(int id);

  explicit qnPreviewPopupMenu(int entryBase);
  virtual ~qnPreviewPopupMenu();
  qnPreviewPopupMenu(const qnPreviewPopupMenu&) = delete;
  qnPreviewPopupMenu& operator=(const qnPreviewPopupMenu&) = delete;

  static bool IsOwnCommand(int id) { return id >= kFirstId && id <= kLastId; }
  // wx takes menu item ids up to 0x7FFF only: a command's item has its id moved down by 0x8000.
  static constexpr int kItemOffset = 0x8000;
  static int ItemIdOf(int command) { return command - kItemOffset; }
  static int CommandOf(int itemId) {
    return itemId > 0 && itemId <= kLastId - kItemOffset ? itemId + kItemOffset : itemId;
  }
  // A hidden command is left out of the next build; false for ids outside the range.
  bool SetCommandVisible(int id, bool visible);
  bool IsCommandVisible(int id) const;
  // Where item pictures come from; none means no pictures.
  void SetResourceModule(const CVepResourceModule* module) { m_module = module; }

  // The menu currently built; null when none is.
  wxMenu* GetMenu() const { return m_menu.get(); }
  // The caption and picture an entry got at the last build.
  std::wstring GetEntryCaption(int id) const;
  int GetEntryImage(int id) const;

  bool SetChecked(int id, bool checked);
  bool IsChecked(int id) const;
  bool SetEnabled(int id, bool enabled);
  bool IsEnabled(int id) const;
  // Removes every separator ("all"), or only doubled, leading and trailing ones.
  static void TidySeparators(wxMenu* menu, bool all);
  // The menu's items in order, depth-first, separators as 0; for tests and diagnostics.
  static std::vector<int> ItemIds(const wxMenu* menu);

  // Shows the menu at (x, y) in screen coordinates; the chosen command reaches `window` as wxEVT_MENU.
  // The menu is destroyed afterwards, whatever was chosen.
  void Track(wxWindow* window, int x, int y);
  // Destroys the built menu.
  void DestroyMenu();

 protected:
  std::unique_ptr<wxMenu> NewMenu() const { return std::make_unique<wxMenu>(); }
  // Appends the command with its caption and picture.
  void AddCommand(wxMenu* menu, int id);
  void AddSubMenu(wxMenu* menu, int id, std::unique_ptr<wxMenu> sub);
  static void AddSeparator(wxMenu* menu) { menu->AppendSeparator(); }
  // Drops the hidden commands of the menu (its submenus with `recurse`), then tidies the separators.
  void RemoveHiddenItems(wxMenu* menu, bool recurse);
  void SetMenu(std::unique_ptr<wxMenu> menu) { m_menu = std::move(menu); }

 private:
  struct Entry {
    std::wstring caption;
    int image = kNoImage;
  };
  Entry* FindEntry(int id);
  const Entry* FindEntry(int id) const;
  wxMenuItem* FindItem(int id) const;
  void AssignImage(wxMenuItem* item, int id);

  int m_entryBase;
  std::unique_ptr<wxMenu> m_menu;
  const CVepResourceModule* m_module = nullptr;
  std::array<std::uint16_t, kIdCount> m_visible;
  std::array<Entry, kIdCount> m_entries;
};

class qnPreviewPopupMenu2D : public qnPreviewPopupMenu {
 public:
  qnPreviewPopupMenu2D() : qnPreviewPopupMenu(0x8001) {}
  // The flag is handed on by the host and not used.
  bool BuildFull2DMenu(bool flag);
  bool RebuildAsZoomMenu();

 private:
  std::unique_ptr<wxMenu> Create2DZoomMenu();
};

class qnPreviewPopupMenu3D : public qnPreviewPopupMenu {
 public:
  qnPreviewPopupMenu3D() : qnPreviewPopupMenu(0x8023) {}
  bool BuildFull3DMenu();
  bool RebuildAsZoomMenu();
  bool RebuildAsViewMenu();
  bool RebuildAsRenderModeMenu();
  bool RebuildAsDriverMenu();

 private:
  std::unique_ptr<wxMenu> CreateList(std::initializer_list<int> ids);
};
