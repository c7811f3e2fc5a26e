// A product made from a kernel document: the document opened from a model file (or a library item) with its
// folders as the only roots inserted files may come from, its answers (the product's slice of the question
// list), their evaluation through the document's question recorder, and its language.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kernel/base/qn_wstring.h"
#include "kernel/scene/qn_quest_answ_list.h"
#include "outside/kernel_library/core/assembly_registry.h"

namespace qnlab {
class qndocument;
}

namespace qnlab::qnapi {

// Largest nesting of sub-products and number of features one product may have.
inline constexpr int kMaxSubProductDepth = 8;
inline constexpr int kMaxFeaturesPerProduct = 10000;

class document_model : public product_model {
 public:
  // The product of a model file ("\" read as "/"; without an extension ".qn3", then ".qna"), or with a
  // library of the item of that name inside it; null when it is missing, of another type or does not open.
  static std::unique_ptr<document_model> open(const std::u16string& model_file, const std::u16string& library);
  ~document_model() override;

  std::unique_ptr<product_model> clone() const override;
  void build_scene(qnGeomScene& scene, const qnGeomMatrix4x4& placement) override;
  void set_language(const std::string& language, const std::string& country) override;

  // Seeds the recorder with the current answers and evaluates: prefix names the product's questions ("" for
  // the first product), details is the "Details" value every formula of the product sees.
  void evaluate(const qn_wstring& prefix, const qn_wstring& details);
  // Evaluates again with the prefix and details of the last evaluation.
  void evaluate_again() { evaluate(prefix_, details_); }
  // The product's questions after the last evaluation; changed answers count from the next evaluation.
  qnQuestAnswList& questions() { return questions_; }
  const qnQuestAnswList& errors() const { return errors_; }
  const qn_wstring& prefix() const { return prefix_; }
  qndocument& document() { return *document_; }
  const std::u16string& file() const { return file_; }
  const std::u16string& library() const { return library_; }
  // The top document's variable as text ("0" when it has none).
  std::u16string variable_text(const char16_t* name);
  // The locale tags of the text translations of the document and the documents it has open ("ger", "eng").
  std::vector<std::string> translation_tags();
  // The next evaluations run in another language (a locale tag) or, with an empty tag, in the product's own.
  void use_language_tag(const std::string& tag);

 private:
  document_model() = default;
  bool load();

  std::u16string file_;
  std::u16string library_;
  std::unique_ptr<qndocument> document_;
  qnQuestAnswList questions_;
  qnQuestAnswList errors_;
  qn_wstring prefix_;
  qn_wstring details_ = qn_wstring(u"1");
  std::int32_t language_id_ = 0;
  std::int32_t country_id_ = 0;
  std::string language_tag_;
};

}  // namespace qnlab::qnapi
