// The STEP plugin's one export. The kernel library finds it with dlsym in libqnApi_step.so and hands it
// the scene, the target path (UTF-8), the STEP_SCHEME option ("AP203" or "AP214", empty for AP214) and the
// product's description (UTF-8; null or empty: the answers of the scene's configuration record).
#pragma once

namespace qnlab {
class qnGeomScene;
}

// Each feature of the scene's 3D entries becomes a solid: its profile face, with the hole wires cut into
// it, extruded over its height and placed by its matrix; all solids go into one STEP file, written to a
// temporary file beside the target and renamed on success. 1 on success, 0 on failure (no file left).
// Texts outside printable ASCII are written in the file format's \X2\ and \X4\ forms.
extern "C" int qnApi_step_write(const qnlab::qnGeomScene* scene, const char* target_utf8, const char* scheme,
                                const char* description_utf8);
using qnApi_step_write_fn = int (*)(const qnlab::qnGeomScene*, const char*, const char*, const char*);
