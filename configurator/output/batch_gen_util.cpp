#include "configurator/output/batch_gen_util.h"

int BatchGenUtil::Run() {
  if (!IsValid() || !Prepare()) return NOT_RUN;
  const int count = Jobs.size();
  if (count == 0) return NONE_SUCCEEDED;
  int succeeded = 0;
  for (int index = 0; index < count; ++index) {
    if (PerformEntry(index)) ++succeeded;
  }
  Finish();
  if (succeeded == count) return ALL_SUCCEEDED;
  return succeeded > 0 ? SOME_SUCCEEDED : NONE_SUCCEEDED;
}
