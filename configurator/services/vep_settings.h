// The user's settings: output formats, price list, GUI language, customer and company data, colours and
// switches. CVepSettings keeps them in an application profile; CVepSettingsXTP, the form the
// configurator uses, in the section "UserSettings" of the settings XML file.
#pragma once

#include <functional>
#include <map>
#include <string>

class CSettingsDocument;

// The application's profile store: values by section and key.
class CVepProfile {
 public:
  virtual ~CVepProfile() = default;
  virtual int GetProfileInt(const std::wstring& section, const std::wstring& key, int defaultValue) = 0;
  virtual bool WriteProfileInt(const std::wstring& section, const std::wstring& key, int value) = 0;
  virtual std::wstring GetProfileString(const std::wstring& section, const std::wstring& key,
                                        const std::wstring& defaultValue) = 0;
  virtual bool WriteProfileString(const std::wstring& section, const std::wstring& key, const std::wstring& value) = 0;
};

class CVepSettings {
 public:
  class CVepSprachEntry {
   public:
    CVepSprachEntry(int code = 0, std::wstring name = L"", bool selected = false)
        : m_code(code), m_name(std::move(name)), m_selected(selected) {}
    virtual ~CVepSprachEntry() = default;
    int m_code;
    std::wstring m_name;
    bool m_selected;
  };

  // Gives the program's language codes for the user's language: the language alone and the language
  // with its country variant.
  using DefaultLanguageSource = std::function<void(int& languageAlone, int& languageWithCountry)>;

  static constexpr int kEnglish = 100;

  CVepSettings() = default;
  virtual ~CVepSettings() = default;
  // Reads every key; false without a store.
  virtual bool Load();
  // Writes every key; false without a store or when nothing was written.
  virtual bool Save();
  virtual void BeginExchange(bool loading);
  // False when a save could not be written.
  virtual bool EndExchange(bool loading);
  virtual void WriteInt(const std::wstring& key, int value);
  virtual int ReadInt(const std::wstring& key, int defaultValue);
  virtual void WriteString(const std::wstring& key, const std::wstring& value);
  virtual std::wstring ReadString(const std::wstring& key, const std::wstring& defaultValue);

  // The profile that BeginExchange takes as the application's (not owned).
  static void SetApplicationProfile(CVepProfile* profile);
  // Where an unset language is resolved from; the GUI helper hands it in.
  void SetDefaultLanguageSource(DefaultLanguageSource source) { m_defaultLanguage = std::move(source); }

  const std::wstring& GetSectionName() const { return m_section; }

  std::wstring GetFormat2D() const { return m_format2D; }
  void SetFormat2D(const std::wstring& v) { m_format2D = v; }
  std::wstring GetFormat3D() const { return m_format3D; }
  void SetFormat3D(const std::wstring& v) { m_format3D = v; }
  std::wstring GetPrices() const { return m_prices; }
  void SetPrices(const std::wstring& v) { m_prices = v; }
  int GetLanguage() const { return m_language; }
  void SetLanguage(int v) { m_language = v; }
  bool GetShowAxis() const { return m_showAxis; }
  void SetShowAxis(bool v) { m_showAxis = v; }
  bool GetEULAAgreed() const { return m_eulaAgreed; }
  void SetEULAAgreed(bool v) { m_eulaAgreed = v; }
  bool GetFirstStart() const { return m_firstStart; }
  // The article list's mode less one (0 text, 1 small pictures, 2 picture grid).
  int GetArticleList() const { return m_articleList; }
  void SetArticleList(int v) { m_articleList = v; }
  void SetFirstStart(bool v) { m_firstStart = v; }
  bool GetAutoRefresh() const { return m_autoRefresh; }
  void SetAutoRefresh(bool v) { m_autoRefresh = v; }
  std::wstring GetAddress() const { return m_address; }
  void SetAddress(const std::wstring& v) { m_address = v; }
  std::wstring GetAddress2() const { return m_address2; }
  void SetAddress2(const std::wstring& v) { m_address2 = v; }
  double GetDiscount() const { return m_discount; }
  std::wstring GetCustomerTitle() const { return m_customerTitle; }
  void SetCustomerTitle(const std::wstring& v) { m_customerTitle = v; }
  std::wstring GetCustomerName() const { return m_customerName; }
  void SetCustomerName(const std::wstring& v) { m_customerName = v; }
  std::wstring GetCustomerFirstName() const { return m_customerFirstName; }
  void SetCustomerFirstName(const std::wstring& v) { m_customerFirstName = v; }
  std::wstring GetCustomerEMail() const { return m_customerEMail; }
  void SetCustomerEMail(const std::wstring& v) { m_customerEMail = v; }
  std::wstring GetCustomerPhone() const { return m_customerPhone; }
  void SetCustomerPhone(const std::wstring& v) { m_customerPhone = v; }
  std::wstring GetCustomerFax() const { return m_customerFax; }
  void SetCustomerFax(const std::wstring& v) { m_customerFax = v; }
  std::wstring GetCustomerNumber() const { return m_customerNumber; }
  void SetCustomerNumber(const std::wstring& v) { m_customerNumber = v; }
  std::wstring GetCustomerCountry() const { return m_customerCountry; }
  std::wstring GetCompanyName() const { return m_companyName; }
  void SetCompanyName(const std::wstring& v) { m_companyName = v; }
  std::wstring GetCompanyNameShip() const { return m_companyNameShip; }
  void SetCompanyNameShip(const std::wstring& v) { m_companyNameShip = v; }
  std::wstring GetBgColor2D() const { return m_bgColor2D; }
  void SetBgColor2D(const std::wstring& v) { m_bgColor2D = v; }
  std::wstring GetBgColor3DTop() const { return m_bgColor3DTop; }
  void SetBgColor3DTop(const std::wstring& v) { m_bgColor3DTop = v; }
  std::wstring GetBgColor3DBottom() const { return m_bgColor3DBottom; }
  void SetBgColor3DBottom(const std::wstring& v) { m_bgColor3DBottom = v; }
  // The folder the bill was last exported into (PDF or Excel), offered again at the next start.
  std::wstring GetBomExportPath() const { return m_bomExportPath; }
  void SetBomExportPath(const std::wstring& v) { m_bomExportPath = v; }
  std::wstring GetVersion() const { return m_version; }
  void SetVersion(const std::wstring& v) { m_version = v; }

  // A copy under its code (an existing code keeps its entry); a selected entry becomes the selection.
  void AddLanguage(const CVepSprachEntry& entry);
  void SelectLanguage(int code);
  bool HasLanguage(int code) const { return m_languages.count(code) != 0; }
  // The selected code (the last in code order when several are), else English.
  int GetSelectedLanguage() const;
  // An unset language (-1) becomes the user's language with its country, else the language alone,
  // when the list holds it, else the selected language.
  void ResolveDefaultLanguage();

 protected:
  // Whether keys can be read and written now.
  virtual bool HasStore() const { return m_application != nullptr; }

 private:
  std::wstring m_section = L"UserSettings";
  std::wstring m_format3D;
  std::wstring m_format2D;
  std::wstring m_companyName;
  std::wstring m_companyNameShip;
  std::wstring m_address;
  std::wstring m_address2;
  std::wstring m_customerTitle;
  std::wstring m_customerName;
  std::wstring m_customerFirstName;
  std::wstring m_customerEMail;
  std::wstring m_customerPhone;
  std::wstring m_customerFax;
  std::wstring m_customerCountry;
  std::wstring m_customerNumber;
  std::wstring m_bgColor2D;
  std::wstring m_bgColor3DTop;
  std::wstring m_bgColor3DBottom;
  std::wstring m_bomExportPath;
  int m_language = -1;
  bool m_eulaAgreed = false;
  bool m_firstStart = true;
  bool m_showAxis = true;
  bool m_autoRefresh = true;
  double m_discount = 0.0;
  int m_articleList = 0;
  std::wstring m_prices;
  std::map<int, CVepSprachEntry> m_languages;
  CVepProfile* m_application = nullptr;
  std::wstring m_version;
  DefaultLanguageSource m_defaultLanguage;
};

class CVepSettingsXTP : public CVepSettings {
 public:
  // Keys are read and written only through LoadFromNode and SaveToNode.
  bool Load() override { return false; }
  bool Save() override { return false; }
  void BeginExchange(bool loading) override;
  bool EndExchange(bool loading) override;
  void WriteInt(const std::wstring& key, int value) override;
  int ReadInt(const std::wstring& key, int defaultValue) override;
  void WriteString(const std::wstring& key, const std::wstring& value) override;
  std::wstring ReadString(const std::wstring& key, const std::wstring& defaultValue) override;

  void SetFileName(const std::wstring& path) { m_filePath = path; }
  const std::wstring& GetFileName() const { return m_filePath; }
  // Reloads the node from the settings file when that succeeds, then reads the keys from it.
  bool LoadFromNode(CSettingsDocument* node);
  // Rewrites the node's "UserSettings" section and writes the node to the settings file; false when the
  // file was not written.
  bool SaveToNode(CSettingsDocument* node);

  // "<application data>/Quantrel/<program file name>.xml"; only the file name's own extension is
  // replaced, never a dot in a folder name.
  static std::wstring GetDefaultFileName();

 protected:
  bool HasStore() const override { return m_node != nullptr; }

 private:
  CSettingsDocument* m_node = nullptr;
  std::wstring m_filePath;
};
