// Two string lists that travel with a kernel configuration document.
#include "kernel/scene/qn_quest_answ_list_user_answers_memory.h"

namespace qnlab {

qnQuestAnswListUserAnswersMemory::~qnQuestAnswListUserAnswersMemory() = default;

qnQuestAnswListUserAnswersMemory& qnQuestAnswListUserAnswersMemory::assign(
    const qnQuestAnswListUserAnswersMemory& other) {
  if (this != &other) {
    m_first = other.m_first;
    m_second = other.m_second;
  }
  return *this;
}

}  // namespace qnlab
