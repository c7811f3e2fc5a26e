// The kernel's file-system helpers: tests for files and folders, folder creation, the kernel temporary
// folder and unique temporary names, the installation's root folder and 3D feature file, and relative
// paths. Paths are wide text; "\" and "/" both separate, and what these helpers build uses "/".
#pragma once

#include "kernel/base/qn_wstring.h"

// True for a path that names something other than a folder.
bool qn_file_exists(const qn_wstring& path);
// True for a folder the process may enter. Never changes the current folder (other threads resolve
// relative paths meanwhile).
bool qn_dir_exists(const qn_wstring& path);
// Creates the folder and every missing parent; true when the folder exists afterwards.
bool qn_make_dirs(const qn_wstring& path);
bool qn_make_dirs(const char16_t* path);
// False for an empty path; true when the file is gone afterwards (also when it never existed).
bool qn_delete_file(const qn_wstring& path);

// The user's private temporary folder ("$TMPDIR or /tmp" / "qnlab-<uid>/") or, with kernel_folder, the
// kernel temporary folder "qnlab_tmp_folder/" inside it, with a final "/". Worked out once per process,
// and again when the kernel folder was removed meanwhile.
// False, with out empty, while the private folder cannot be had (a link or another user's folder in
// its place): the kernel then makes no temporary files rather than use a folder others control.
bool qn_get_tmp_folder(qn_wstring& out, bool kernel_folder);
// For tests: forgets the folders found, so the next call looks again below the current TMPDIR.
void qn_forget_tmp_folder();
// "<kernel temporary folder>qntmp_<GUID>_<date>.<extension>"; each of the last three pieces only when
// not empty. The date is year_month_day_hour_minute_second_millisecond of local time.
bool qn_make_tmp_file_name(qn_wstring& out, const qn_wstring& extension);

// The folder named by QNLAB_API_ROOT_PATH, with a final separator; false when unset or empty.
bool qn_get_api_root_path(qn_wstring& out);
// "<root>kernel/features/3d/" and that folder's "features.qn3"; false without a root folder.
bool qn_get_features_3d_path(qn_wstring& out);
bool qn_get_features_3d_file(qn_wstring& out);

// Path of `to` relative to the folder `from` ("./" and "../" steps joined by "/"); false, out empty,
// when the two share no first piece or are equal. Pieces compare without regard to case.
bool qn_get_relative_path(const qn_wstring& from, const qn_wstring& to, qn_wstring& out, bool strip_trailing_separator);
// Index of the last "/" or "\", -1 when there is none.
int qn_last_separator(const qn_wstring& path);
