// The kernel's version, "2.8.19.9", as text and as numbers.
#pragma once

inline constexpr const char* qn_kernel_version_text = "2.8.19.9";

// The pieces of the version text between "." as decimal numbers; returns the number of pieces, 4.
int qn_get_kernel_version(int& major, int& minor, int& build, int& revision);
int qn_get_kernel_version3(int& major, int& minor, int& build);
