// The demo catalogue's models, written into its "CAD" folder.
#pragma once

#include <filesystem>

namespace qnlab::demo {

// Writes the models, their value tables and the pictures of the flange's face choice; false when
// anything could not be written.
bool write_demo_models(const std::filesystem::path& cad);

}  // namespace qnlab::demo
