// The options of one export run: target file, ask-for-target flag, preview window and one format options object
// chosen by format name. The kernel library's in-memory export takes the whole object by pointer and reads it
// through get_values, so the order of the virtual operations and of the written values is fixed.
#pragma once

#include <cstdint>
#include <memory>

#include "kernel/base/qn_string_list.h"
#include "kernel/base/qn_wstring.h"
#include "kernel/scene/qn_export_options_base.h"

namespace qnlab {

class qnExportOptions {
 public:
  qnExportOptions();
  qnExportOptions(const qnExportOptions&) = delete;
  qnExportOptions& operator=(const qnExportOptions&) = delete;
  virtual ~qnExportOptions();

  // Format number, target file, ask flag, spare integer, preview handle, then the format's own texts.
  // The texts go to the kernel library only: a data sheet's password is among them.
  virtual void get_values(qn_string_list& values) const;
  virtual void set_option(const qn_wstring& key, const qn_wstring& value);

  // Back to no format: every setting is dropped, the format options object with it.
  void reset();
  // Resets, then chooses the format by name (ASCII case ignored); true when a format options object exists.
  bool create_format_options(const char16_t* format_name);
  void set_target_file(const char16_t* file);

  const qn_wstring& get_target_file() const { return m_target_file; }
  bool get_target_ask() const { return m_target_ask; }
  std::intptr_t get_preview_handle() const { return m_preview_handle; }
  int32_t get_format_number() const { return m_format_number; }
  qnExportOptionsBase* get_format_options() const { return m_format_options.get(); }

 private:
  qn_wstring m_target_file;
  // A window handle, so pointer-sized; it travels as a 64-bit decimal text.
  std::intptr_t m_preview_handle = 0;
  int32_t m_format_number = 0;
  bool m_target_ask = false;
  int32_t m_spare = 0;
  std::unique_ptr<qnExportOptionsBase> m_format_options;
};

}  // namespace qnlab
