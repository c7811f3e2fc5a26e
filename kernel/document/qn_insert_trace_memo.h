// What the last trace of an inserted document read and left behind, so that an evaluation can tell that
// tracing it again would change nothing. A model inserts the feature file once per feature, and an answer
// changes the values of a few of them; tracing every one again cost most of an answer change.
//
// A trace may be skipped only when it is known to give exactly what is already there:
// - what it reads is all compared: the values its assignments take in the inserting document, the
//   material, the inherited flag, the environment (languages, named values, view) and whether logging is
//   on, and the whole state of the inserted documents below the insert that a trace reads or writes
//   (every variable's answer, flags and data, value-table line and validity, key-match mode, material
//   values, the inserts' traced marks and opened documents, each document's content serial);
// - the inserted documents hold no formulas, trace no entities and reuse no document found elsewhere, so a
//   trace reads nothing but the above; the assignments' formulas read no inserted document and no clock;
// - an earlier trace that started from this very state with these very inputs left the state as it found
//   it, asked no question, consumed no preset answer, recorded no error, failed in nothing and gave no
//   notice (message, log line, reported failure).
// Anything else traces as before. What an inserted document holds besides that state (its tables'
// definitions) is read from its file when the insert opens it and is not edited while it stays open;
// a document read again (a new file, a formula path that changed, a reset) shows another content serial.
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/base/qn_result.h"
#include "kernel/base/qn_string_translation.h"
#include "kernel/base/qn_wstring.h"

namespace qnlab {

class qndata;
class qndocument;
class qn_eval_context;
class qnexternaldoc;
class qnlistVariableAssignments;
class qn_question_recorder;
class qnvariable;
class qnvariant;

class qn_insert_trace_memo {
 public:
  // Before the insert's trace in parent with recorder: true when it may be skipped. Otherwise the caller
  // traces and then calls finish.
  bool start(qnexternaldoc& insert, qndocument& parent, const qn_question_recorder& recorder);
  // After a trace that start did not skip (before the parent's formulas are dropped): keeps what the trace
  // read and left when it may serve a later start, else forgets.
  void finish(qnexternaldoc& insert, qndocument& parent, const qn_question_recorder& recorder, const qn_result& result);
  void forget();
  // Whether the last start let its trace be skipped.
  bool reused_last() const { return reused_; }

 private:
  // A data value as its readers get it: kind, text form and number.
  struct value_read {
    uint8_t kind = 0;
    bool as_text = false;
    double number = 0.0;
    int32_t link = -1;
    qn_wstring text;
    qn_string_translation translation;
  };
  struct value_view;
  struct inputs {
    const qnlistVariableAssignments* assignments = nullptr;
    std::vector<const qnvariant*> records;
    std::vector<value_read> values;
    bool has_material = false;
    value_read colour;
    value_read transparency;
    uint8_t inherited = 0;
    int32_t kind = 0;
    const qn_eval_context* environment = nullptr;
    uint64_t environment_revision = 0;
    bool logging = false;
  };
  struct variable_state {
    const qnvariable* variable = nullptr;
    // The variable's answer version when the rest was last seen equal: the same version, the same answer.
    uint64_t version = 0;
    uint8_t locked = 0;
    uint8_t assigned = 0;
    qn_wstring kind;
    qn_wstring text;
    qn_string_translation translation;
    value_read data;
  };
  struct insert_state {
    const qnexternaldoc* insert = nullptr;
    uint8_t traced = 0;
    const qndocument* child = nullptr;
  };
  struct document_state {
    const qndocument* document = nullptr;
    uint64_t serial = 0;
    uint8_t key_match_mode = 0;
    int32_t current_row = 0;
    std::vector<uint8_t> validity;
    uint8_t holder_set = 0;
    uint8_t inherited_value = 0;
    uint8_t inherited_present = 0;
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
    double transparency = 0.0;
    std::vector<variable_state> variables;
    std::vector<insert_state> inserts;
  };

  // The insert may be traced from kept state at all: an open child, no selections, named entries or preset
  // answers to hand down, a fixed path.
  static bool may_keep(qnexternaldoc& insert, qndocument& parent, const qn_question_recorder& recorder);
  // What a trace would read in parent, stored into `into` or compared with `against`; false when a value
  // cannot be read without effects, failed, or differs. With cached_only a formula whose result is not
  // cached is not evaluated (and the value not read).
  static bool read_inputs(qnexternaldoc& insert, qndocument& parent, bool cached_only, inputs* into,
                          const inputs* against);
  static bool read_value(qndata* data, qndocument& document, bool cached_only, value_view& out);
  // The documents below the insert, depth first; false when one of them holds what a trace could read
  // from elsewhere, or there are too many.
  static bool gather(qndocument& child, std::vector<qndocument*>& out);
  static void capture(qndocument& document, document_state& out);
  static bool matches(qndocument& document, document_state& kept);
  bool state_matches(qnexternaldoc& insert);

  bool kept_ = false;
  bool verified_ = false;
  bool started_as_kept_ = false;
  bool reused_ = false;
  uint64_t notices_at_start_ = 0;
  int32_t position_at_start_ = 0;
  int32_t recorded_at_start_ = 0;
  int32_t errors_at_start_ = 0;
  inputs read_;
  std::vector<document_state> left_;
  std::vector<qndocument*> gathered_;
};

}  // namespace qnlab
