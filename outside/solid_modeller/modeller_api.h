// The calls the converter makes into the solid modeller and its STEP and IGES translators, by their names
// in the modeller's interface. Every call returns an outcome: failures of the geometry library and of the
// SAT codec come back as error numbers with a message and never escape as exceptions.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The result of one modeller call: error number 0 on success.
class outcome {
 public:
  outcome() = default;
  outcome(int error_number, std::string message) : error_number_(error_number), message_(std::move(message)) {}
  bool ok() const { return error_number_ == 0; }
  int error_number() const { return error_number_; }
  const std::string& error_message() const { return message_; }

 private:
  int error_number_ = 0;
  std::string message_;
};

// Error numbers of the stand-in (800 is the converter's own "file did not open").
enum modeller_error : int {
  modeller_not_started = 1,
  modeller_bad_argument = 2,
  sat_read_failed = 3,
  sat_unsupported = 4,
  sat_write_failed = 5,
  step_read_failed = 6,
  step_write_failed = 7,
  iges_write_failed = 8,
  geometry_failed = 9,
  modeller_step_failed = 10,  // a start or stop step failed on request of the test switch
};

// The bodies a file holds, in file order. The shapes themselves are reached through entity_shapes.h.
class ENTITY_LIST {
 public:
  ENTITY_LIST();
  ~ENTITY_LIST();
  ENTITY_LIST(const ENTITY_LIST&) = delete;
  ENTITY_LIST& operator=(const ENTITY_LIST&) = delete;
  void clear();
  int count() const;

  struct shapes;
  shapes& content() { return *content_; }
  const shapes& content() const { return *content_; }

 private:
  std::unique_ptr<shapes> content_;
};

// File information of a SAT file: the product that wrote it and the millimetres per model unit.
class FileInfo {
 public:
  void set_units(double units) { units_ = units; }
  void set_product_id(const std::string& id) { product_id_ = id; }
  double units() const { return units_; }
  const std::string& product_id() const { return product_id_; }

 private:
  double units_ = 1.0;
  std::string product_id_;
};

// Options of a save; the stand-in has none to honour.
class AcisOptions {};

// STEP header parts, filled in the order the writer sets them.
class St_HeaderFilePropProxy {
 public:
  void setAuthorName(const std::string& v) { author_ = v; }
  void setFileName(const std::string& v) { file_name_ = v; }
  void setOrganizationName(const std::string& v) { organization_ = v; }
  void setPreprocessorVersion(const std::string& v) { preprocessor_ = v; }
  void setOriginatingSystem(const std::string& v) { originating_system_ = v; }
  void setAuthorization(const std::string& v) { authorization_ = v; }
  const std::string& getAuthorName() const { return author_; }
  const std::string& getFileName() const { return file_name_; }
  const std::string& getOrganizationName() const { return organization_; }
  const std::string& getPreprocessorVersion() const { return preprocessor_; }
  const std::string& getOriginatingSystem() const { return originating_system_; }
  const std::string& getAuthorization() const { return authorization_; }

 private:
  std::string author_, file_name_, organization_, preprocessor_, originating_system_, authorization_;
};

class St_HeaderFileDescProxy {
 public:
  void setDescription(const std::string& v) { description_ = v; }
  void setImplementationLevel(const std::string& v) { implementation_level_ = v; }
  const std::string& getDescription() const { return description_; }
  const std::string& getImplementationLevel() const { return implementation_level_; }

 private:
  std::string description_, implementation_level_;
};

class St_HeaderFileSchemaProxy {
 public:
  void setObjectIdentifier(const std::string& v) { object_identifier_ = v; }
  void setSchema(const std::string& v) { schema_ = v; }
  const std::string& getObjectIdentifier() const { return object_identifier_; }
  const std::string& getSchema() const { return schema_; }

 private:
  std::string object_identifier_, schema_;
};

class St_HeaderProxy {
 public:
  void setFileProperty(const St_HeaderFilePropProxy& p) { property_ = p; }
  void setFileDescription(const St_HeaderFileDescProxy& d) { description_ = d; }
  void setFileSchema(const St_HeaderFileSchemaProxy& s) { schema_ = s; }
  const St_HeaderFilePropProxy& getFileProperty() const { return property_; }
  const St_HeaderFileDescProxy& getFileDescription() const { return description_; }
  const St_HeaderFileSchemaProxy& getFileSchema() const { return schema_; }

 private:
  St_HeaderFilePropProxy property_;
  St_HeaderFileDescProxy description_;
  St_HeaderFileSchemaProxy schema_;
};

// Session: start and stop steps, in the order the converter calls them.
outcome api_start_modeller(int memory_size);
outcome api_initialize_kernel();
outcome api_initialize_faceter();
outcome api_initialize_xstep();
outcome api_initialize_xiges();
outcome api_terminate_xiges();
outcome api_terminate_xstep();
outcome api_terminate_faceter();
outcome api_terminate_kernel();
outcome api_stop_modeller();

// Call frame steps. The stand-in keeps no bulletin boards, error marks or interrupts: these do nothing.
struct error_info;
struct error_mark {};
inline void set_global_error_info(error_info*) {}
inline bool logging_opt_on() { return false; }
inline void set_logging(bool) {}
inline void api_bb_begin(bool) {}
inline void api_bb_end(const outcome&, bool, bool) {}
inline void update_from_bb() {}
inline void error_begin() {}
inline void error_end() {}
inline error_mark get_error_mark() { return {}; }
inline void restore_error_mark(const error_mark&) {}
inline void ACISExceptionCheck(const char*) {}
inline bool acis_interrupted() { return false; }
inline void sys_error(int, error_info*) {}

// SAT text files. The file is read or written as a whole; `text` must be true (the binary form is refused).
outcome api_restore_entity_list(std::FILE* file, bool text, ENTITY_LIST& list);
outcome api_get_file_info(FileInfo& info);                       // of the file restored last
outcome api_set_file_info(unsigned mask, const FileInfo& info);  // mask 1: product id, 2: units
outcome api_save_version(int major, int minor);
// Saves the bodies as SAT text into `out` (the caller writes the file, so that no partial file is left).
outcome api_save_entity_list(std::string& out, bool text, const ENTITY_LIST& list, const AcisOptions* options);

// STEP.
outcome api_xstep_set_option(const std::string& name, int value);
outcome api_xstep_set_header(const St_HeaderProxy& header);
// The name of the products the STEP writer makes for the bodies: the name alone for one body, followed by
// the body's number ("name 2") for several. Without it the products are named "body", "body 1", ...
outcome api_xstep_set_product_name(const std::string& name);
outcome api_xstep_write(const ENTITY_LIST& list, const std::string& path, bool write_log);
outcome api_xstep_read_header(const std::string& path, St_HeaderProxy& header);
outcome api_xstep_read(const std::string& path, ENTITY_LIST& list);

// IGES.
outcome api_xiges_set_header(const std::string& author, const std::string& organization,
                             const std::string& sending_system, const std::string& receiving_system, int unit_flag,
                             double scale);
outcome api_xiges_Ac2Ig_EOLcharLenForWrite_Set(int length);
outcome api_xiges_Ac2Ig_ConvTrimmedCrvPref_Set(int preference);
outcome set_xiges_write_wire_as_copious_opt(int value);
outcome api_xiges_Ac2Ig_TransferAttrib_Set(int value);
// Writes the bodies as IGES to `path`; the options and the result go to `log_path` when it is not empty.
outcome api_xiges_write(const ENTITY_LIST& list, const std::string& path, const std::string& log_path);
outcome api_close_xiges();

// Test switch: the named start or stop step fails, and every call is recorded. In a program the
// environment sets it: QN_SOLID_MODELLER_FAIL_STEP names the step, QN_SOLID_MODELLER_CALL_LOG a file that
// receives one line per call.
void modeller_test_fail_step(const std::string& step_name);
std::vector<std::string> modeller_test_calls();
void modeller_test_reset();
