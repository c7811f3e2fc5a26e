# Writes a C++ source holding every PNG of a folder as bytes, registered by the id at the end of its name
# ("logo_179.png" is resource 179). Run at configure time; the PNGs are configure dependencies.
function(qn_embed_resources folder output)
  file(GLOB pictures CONFIGURE_DEPENDS ${folder}/*.png)
  set(body "")
  set(calls "")
  foreach(picture IN LISTS pictures)
    get_filename_component(name ${picture} NAME_WE)
    string(REGEX MATCH "[0-9]+$" id ${name})
    file(READ ${picture} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND body "const unsigned char k_${name}[] = {${bytes}};\n")
    string(APPEND calls "  module.AddPng(${id}, k_${name}, sizeof k_${name});\n")
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "// Generated from configurator/shell/res; do not edit.
#include \"configurator/services/ui/vep_resource_module.h\"

namespace {
${body}}  // namespace

void RegisterShellResourceData(CVepResourceModule& module) {
${calls}}
")
endfunction()
