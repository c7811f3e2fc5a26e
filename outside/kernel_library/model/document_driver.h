// The model driver on kernel documents: products opened as document models, the assembly's question list
// (the internal block, then every product's questions, then the evaluation errors), answers in all their
// forms, and saving an assembly as a ".qna" document.
#pragma once

#include <cstdint>
#include <string>

#include "outside/kernel_library/core/assembly_registry.h"

namespace qnlab::qnapi {

// Makes this driver the installed one.
void install_document_driver();

// The internal block in front of every question list.
enum block_item : std::int32_t {
  block_drawing_mode = 0,
  block_dim_sketch = 1,
  block_save_config = 2,
  block_details = 3,
  block_internal_parameters = 4,
  block_size = 5,
};

// The driver's functions, also for tests.
int set_document_answers(assembly& target, product* only, const std::u16string& answers);
int set_document_answer_at(assembly& target, std::int32_t index, const std::u16string& answer);
int set_document_question_list(assembly& target, const qnQuestAnswList& list);
void refresh_document_questions(assembly& target);
int save_document_assembly(assembly& target, const std::u16string& file);

}  // namespace qnlab::qnapi
