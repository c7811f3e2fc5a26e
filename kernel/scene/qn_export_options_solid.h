// Option classes of the solid-model and exchange formats: a few switches or one version choice each.
#pragma once

#include <cstdint>

#include "kernel/scene/qn_export_options_base.h"

namespace qnlab {

class qnExportOptionsStep : public qnExportOptionsBase {
 public:
  qnExportOptionsStep() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  int32_t m_scheme = 1;  // 0 "AP 203", 1 "AP 214"
  bool m_optimized_for_ugs = false;
};

class qnExportOptionsIges : public qnExportOptionsBase {
 public:
  qnExportOptionsIges() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  bool m_optimized_msbo = false;
  bool m_optimized_msbo_param = true;
};

class qnExportOptionsCatiaV5 : public qnExportOptionsBase {
 public:
  qnExportOptionsCatiaV5() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  int32_t m_release = 10;  // "V5R6" is 0
};

class qnExportOptionsSat : public qnExportOptionsBase {
 public:
  qnExportOptionsSat() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  int32_t m_version = 5;  // "4.0"
  bool m_spare = false;
};

class qnExportOptionsXml : public qnExportOptionsBase {
 public:
  qnExportOptionsXml() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();

 private:
  bool m_create_archive = false;
};

class qnExportOptionsHsf : public qnExportOptionsBase {
 public:
  qnExportOptionsHsf() { set_defaults(); }
  void get_values(qn_string_list& values) const override;
  void set_option(const qn_wstring& key, const qn_wstring& value) override;
  void set_defaults();
  // Stores one of the known version numbers (0 included); any other number gives the default version.
  void set_version(int32_t version);

 private:
  int32_t m_version = 1500;
  int32_t m_default_version = 1500;
};

// Formats without settings of their own: only the container's settings describe them.
class qnExportOptionsVdafs : public qnExportOptionsBase {
 public:
  void set_defaults() {}
};

class qnExportOptionsU3D : public qnExportOptionsBase {
 public:
  void set_defaults() {}
};

class qnExportOptionsPdf3D : public qnExportOptionsBase {
 public:
  void set_defaults() {}
};

}  // namespace qnlab
