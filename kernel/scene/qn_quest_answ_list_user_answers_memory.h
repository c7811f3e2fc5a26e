// Two string lists that a kernel configuration document carries beside its question list to remember the answers
// a user gave. The configurator only carries them with the document.
#pragma once

#include "kernel/base/qn_string_list.h"

namespace qnlab {

class qnQuestAnswListUserAnswersMemory {
 public:
  qnQuestAnswListUserAnswersMemory() = default;
  qnQuestAnswListUserAnswersMemory(const qnQuestAnswListUserAnswersMemory& other) { assign(other); }
  qnQuestAnswListUserAnswersMemory& operator=(const qnQuestAnswListUserAnswersMemory& other) { return assign(other); }
  virtual ~qnQuestAnswListUserAnswersMemory();

  qnQuestAnswListUserAnswersMemory& assign(const qnQuestAnswListUserAnswersMemory& other);

  qn_string_list& first() { return m_first; }
  const qn_string_list& first() const { return m_first; }
  qn_string_list& second() { return m_second; }
  const qn_string_list& second() const { return m_second; }

 private:
  qn_string_list m_first;
  qn_string_list m_second;
};

}  // namespace qnlab
