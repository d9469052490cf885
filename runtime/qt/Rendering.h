// The rendering path of this machine, chosen before the engine starts (the rules are in
// runtime/Rendering.h): the toolkit's scene graph and the engine's switches.
#pragma once

#include <string>

#include "runtime/Rendering.h"

namespace cefqt {

// Before the toolkit starts (no QApplication yet): decides from TESSERA_RENDERING and the
// GPU devices this user can open whatever needs no OpenGL. Where that is the software path,
// the toolkit's X11 OpenGL is not loaded at all.
void ChooseRenderingBeforeToolkit();

// At the runtime's initialisation, before the engine and the first view exist: finishes
// the choice (asking OpenGL for its renderer where it is still open), sets the scene graph
// and the engine's switches. Works also when the early choice never ran.
rendering::Path ApplyRendering();

struct RenderingChoice {
    rendering::Path path = rendering::Path::Gpu;
    std::string reason;                      // what decided it, for the log
    std::string vaapiDriver;                 // the driver whose decode switches are on; empty: none
    bool webglOnSoftwareRasterizer = false;  // the GPU path without a GPU: blocklist ignored
};
const RenderingChoice& CurrentRendering();

// Tests: the machine's GPU device and VA-API driver folders, in place of /dev and libva's
// folders. Call before ApplyRendering.
void SetRenderingMachineForTesting(bool gpuDevice, const std::string& vaapiFolders);

}  // namespace cefqt
