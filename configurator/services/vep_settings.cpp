// User settings: the keys, their defaults and the two stores.
#include "configurator/services/vep_settings.h"

#include <atomic>
#include <filesystem>

#include "configurator/services/settings_document.h"
#include "configurator/services/vep_string_util.h"
#include "configurator/services/vep_utils_mfc.h"
#include "platform/program_path.h"
#include "platform/text_conversion.h"
#include "platform/user_file.h"

namespace {

std::atomic<CVepProfile*> g_application{nullptr};

}  // namespace

void CVepSettings::SetApplicationProfile(CVepProfile* profile) { g_application.store(profile); }

bool CVepSettings::Load() {
  BeginExchange(true);
  bool result = false;
  if (HasStore()) {
    m_format2D = ReadString(L"Format2D", L"");
    m_format3D = ReadString(L"Format3D", L"");
    m_language = ReadInt(L"Language", -1);
    if (m_language == 0) m_language = -1;
    m_showAxis = ReadInt(L"ShowAxis", 0) != 0;
    m_eulaAgreed = ReadInt(L"EULA_Agreed", 0) != 0;
    m_firstStart = ReadInt(L"FirstStart", 1) != 0;
    const std::wstring prices = ReadString(L"Prices", L"");
    if (!prices.empty()) m_prices = prices;
    m_address = ReadString(L"Address", L"");
    m_address2 = ReadString(L"Address2", L"");
    const std::wstring discount = ReadString(L"Discount", L"0");
    if (!discount.empty()) m_discount = CVepStringUtil::WStringToFloat(discount);
    m_companyName = ReadString(L"CompanyName", L"");
    m_companyNameShip = ReadString(L"CompanyNameShip", L"");
    m_customerTitle = ReadString(L"CustomerTitle", L"");
    m_customerName = ReadString(L"CustomerName", L"");
    m_customerFirstName = ReadString(L"CustomerFirstName", L"");
    m_customerEMail = ReadString(L"CustomerEMail", L"");
    m_customerPhone = ReadString(L"CustomerPhone", L"");
    m_customerFax = ReadString(L"CustomerFax", L"");
    m_customerCountry = ReadString(L"CustomerCountry", L"");
    m_customerNumber = ReadString(L"CustomerNumber", L"");
    m_bgColor2D = ReadString(L"BgColor2D", L"");
    m_bgColor3DTop = ReadString(L"BgColor3DTop", L"");
    m_bgColor3DBottom = ReadString(L"BgColor3DBottom", L"");
    m_bomExportPath = ReadString(L"BOMExportPath", L"");
    m_autoRefresh = ReadInt(L"AutoRefresh", 1) != 0;
    m_articleList = ReadInt(L"ArticleList", 0);
    m_version = ReadString(L"Version", L"");
    ResolveDefaultLanguage();
    result = true;
  }
  return EndExchange(true) && result;
}

bool CVepSettings::Save() {
  BeginExchange(false);
  bool result = false;
  if (HasStore()) {
    WriteInt(L"EULA_Agreed", m_eulaAgreed ? 1 : 0);
    WriteInt(L"FirstStart", m_firstStart ? 1 : 0);
    WriteInt(L"AutoRefresh", m_autoRefresh ? 1 : 0);
    WriteInt(L"ArticleList", m_articleList);
    WriteString(L"Version", m_version);
    WriteString(L"Format2D", m_format2D);
    WriteString(L"Format3D", m_format3D);
    WriteString(L"Prices", m_prices);
    WriteInt(L"Language", m_language);
    WriteInt(L"ShowAxis", m_showAxis ? 1 : 0);
    WriteString(L"Address", m_address);
    WriteString(L"Address2", m_address2);
    WriteString(L"Discount", CVepStringUtil::FormatDoubleFixed(m_discount, 3, L""));
    WriteString(L"CustomerTitle", m_customerTitle);
    WriteString(L"CustomerName", m_customerName);
    WriteString(L"CustomerFirstName", m_customerFirstName);
    WriteString(L"CustomerEMail", m_customerEMail);
    WriteString(L"CustomerPhone", m_customerPhone);
    WriteString(L"CustomerFax", m_customerFax);
    WriteString(L"CustomerCountry", m_customerCountry);
    WriteString(L"CustomerNumber", m_customerNumber);
    WriteString(L"CompanyName", m_companyName);
    WriteString(L"CompanyNameShip", m_companyNameShip);
    WriteString(L"BgColor2D", m_bgColor2D);
    WriteString(L"BgColor3DTop", m_bgColor3DTop);
    WriteString(L"BgColor3DBottom", m_bgColor3DBottom);
    WriteString(L"BOMExportPath", m_bomExportPath);
    result = true;
  }
  return EndExchange(false) && result;
}

void CVepSettings::BeginExchange(bool /*loading*/) { m_application = g_application.load(); }

bool CVepSettings::EndExchange(bool /*loading*/) { return true; }

void CVepSettings::WriteInt(const std::wstring& key, int value) {
  if (m_application) m_application->WriteProfileInt(m_section, key, value);
}

int CVepSettings::ReadInt(const std::wstring& key, int defaultValue) {
  return m_application ? m_application->GetProfileInt(m_section, key, defaultValue) : defaultValue;
}

void CVepSettings::WriteString(const std::wstring& key, const std::wstring& value) {
  if (m_application) m_application->WriteProfileString(m_section, key, value);
}

std::wstring CVepSettings::ReadString(const std::wstring& key, const std::wstring& defaultValue) {
  return m_application ? m_application->GetProfileString(m_section, key, defaultValue) : defaultValue;
}

void CVepSettings::AddLanguage(const CVepSprachEntry& entry) {
  m_languages.emplace(entry.m_code, entry);
  if (entry.m_selected) SelectLanguage(entry.m_code);
}

void CVepSettings::SelectLanguage(int code) {
  for (auto& [entryCode, entry] : m_languages) entry.m_selected = entryCode == code;
}

int CVepSettings::GetSelectedLanguage() const {
  int selected = kEnglish;
  for (const auto& [code, entry] : m_languages) {
    if (entry.m_selected) selected = code;
  }
  return selected;
}

void CVepSettings::ResolveDefaultLanguage() {
  if (m_language != -1) return;
  if (m_defaultLanguage) {
    int alone = -1;
    int withCountry = -1;
    m_defaultLanguage(alone, withCountry);
    if (HasLanguage(withCountry))
      m_language = withCountry;
    else if (HasLanguage(alone))
      m_language = alone;
  }
  if (m_language == -1) m_language = GetSelectedLanguage();
}

void CVepSettingsXTP::BeginExchange(bool loading) {
  CVepSettings::BeginExchange(loading);
  // A file that cannot be read leaves the node as the caller gave it.
  if (loading && m_node && !m_filePath.empty()) m_node->LoadFromFile(ToNarrow(m_filePath));
}

bool CVepSettingsXTP::EndExchange(bool loading) {
  bool written = true;
  if (!loading && m_node) written = m_node->SaveToFile(ToNarrow(m_filePath));
  return CVepSettings::EndExchange(loading) && written;
}

void CVepSettingsXTP::WriteInt(const std::wstring& key, int value) {
  if (m_node) m_node->SetInt(GetSectionName(), key, value);
}

int CVepSettingsXTP::ReadInt(const std::wstring& key, int defaultValue) {
  const auto value = m_node ? m_node->GetValue(GetSectionName(), key) : std::nullopt;
  return value ? CVepStringUtil::ToIntW(*value) : defaultValue;
}

void CVepSettingsXTP::WriteString(const std::wstring& key, const std::wstring& value) {
  if (m_node) m_node->SetString(GetSectionName(), key, value);
}

std::wstring CVepSettingsXTP::ReadString(const std::wstring& key, const std::wstring& defaultValue) {
  const auto value = m_node ? m_node->GetValue(GetSectionName(), key) : std::nullopt;
  return value ? *value : defaultValue;
}

bool CVepSettingsXTP::LoadFromNode(CSettingsDocument* node) {
  m_node = node;
  const bool result = CVepSettings::Load();
  m_node = nullptr;
  return result;
}

bool CVepSettingsXTP::SaveToNode(CSettingsDocument* node) {
  m_node = node;
  if (m_node) m_node->EmptySection(GetSectionName());
  const bool result = CVepSettings::Save();
  m_node = nullptr;
  return result;
}

std::wstring CVepSettingsXTP::GetDefaultFileName() {
  const std::wstring appData = CVepUtilsMFC().GetAppDataFolder();
  const std::filesystem::path program = platform::program_path();
  if (appData.empty()) {
    // No folder of the user's own is known, and one in the shared /tmp could be another user's.
    platform::say_once(
        "ORU_CAD: The user settings are not kept: neither XDG_CONFIG_HOME nor HOME names a folder for them.");
    return {};
  }
  if (program.empty()) return {};
  const std::filesystem::path file = program.filename().replace_extension(".xml");
  return appData + L"/Quantrel/" + ToWide(file.string());
}
