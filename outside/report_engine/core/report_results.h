// The result numbers of the report engine's calls that the callers rely on. The job in this folder
// answers with them as well, so they live here and the C interface (ll_api.h) takes them from here.
#pragma once

enum {
  LL_ERR_USER_ABORTED = -99,  // Cancel in the progress box or an export dialog
  LL_WRN_REPEAT_DATA = -998,  // the page is full: the row (or the table's end) goes on the next page
  LL_ERR_BAD_JOB = -1,
  LL_ERR_NO_PROJECT = -10,  // the project cannot be read
  LL_ERR_PARAMETER = -18,
  LL_ERR_PRINTING = -20,  // the pages did not reach the printer, the file or the preview
  // The export file was written, but the program that was to show it could not be started or refused it.
  LL_WRN_RESULT_NOT_SHOWN = -1001,
  // The export file (or a printed page's picture) could not be written for a reason the system gave: the result
  // is this number less that errno, LL_ERR_WRITE_REFUSED - 28 for a full disk. LlGetErrortextW says which file.
  LL_ERR_WRITE_REFUSED = -2000,
};

#ifdef __cplusplus
// The errno a result carries (see LL_ERR_WRITE_REFUSED); 0 for every other result.
inline int LlRefusedWriteError(int result) {
  return result < LL_ERR_WRITE_REFUSED && result > LL_ERR_WRITE_REFUSED - 1000 ? LL_ERR_WRITE_REFUSED - result : 0;
}
#endif
