// A connector between two products of an assembly. The kernel library makes connectors; the assembly
// resolves the identifiers to product ids and numbers the connectors before it writes them.
#pragma once

#include <string>

#include "kernel/scene/qn_geom_base.h"

namespace qnlab {

class qnGeomConnector : public qnGeomBase {
 public:
  qnGeomConnector() = default;
  qnGeomConnector(std::string first_identifier, std::string second_identifier)
      : first_identifier_(std::move(first_identifier)), second_identifier_(std::move(second_identifier)) {}

  void write_xml(std::ostream& out) override;

  const char* get_first_identifier() const { return first_identifier_.c_str(); }
  const char* get_second_identifier() const { return second_identifier_.c_str(); }
  std::int32_t get_first_id() const { return first_id_; }
  std::int32_t get_second_id() const { return second_id_; }
  std::int32_t get_number() const { return number_; }
  void set_first_id(std::int32_t id) { first_id_ = id; }
  void set_second_id(std::int32_t id) { second_id_ = id; }
  void set_number(std::int32_t number) { number_ = number; }

 private:
  std::string first_identifier_;
  std::string second_identifier_;
  std::int32_t first_id_ = -1;
  std::int32_t second_id_ = -1;
  std::int32_t number_ = -1;
};

}  // namespace qnlab
