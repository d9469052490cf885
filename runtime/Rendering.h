// The rules that choose how the engine's pages reach the screen: the GPU path (the scene
// graph and the engine's compositor on OpenGL) where the OpenGL is a real GPU's, the
// software path (a raster scene graph, the engine's GPU off) where it is a software
// rasterizer or there is none; and the engine's hardware video decode switches where a
// VA-API driver is present. Plain functions; runtime/qt probes the machine and applies them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rendering {

enum class Path { Software, Gpu };

// TESSERA_RENDERING: "auto" (or unset), "software" or "gpu"; anything else is Invalid and
// chosen as Auto.
enum class Override { Auto, Software, Gpu, Invalid };
Override ParseOverride(const char* value);

// The choice before the toolkit starts, from the override and whether the machine has a
// GPU device this user can open. None: only the OpenGL renderer can tell.
std::optional<Path> ChooseBeforeToolkit(Override override, bool gpuDeviceAvailable);

// Mesa's software rasterizers name themselves in the renderer string: llvmpipe, softpipe,
// swrast (and "Software Rasterizer"); so does Windows's software device behind WSL.
bool IsSoftwareRasterizer(std::string_view renderer);

// The choice from the OpenGL renderer string; none: no OpenGL context could be made.
Path ChooseFromRenderer(const std::optional<std::string>& renderer);

// The VA-API driver libva would load: LIBVA_DRIVER_NAME's file if a name is given, else
// the first "*_drv_video.so", looked for in the colon-separated folders (LIBVA_DRIVERS_PATH,
// else the system's). Empty when there is none.
std::string FindVaapiDriver(std::string_view folders, std::string_view driverName);

// The engine's switches for hardware video decode through VA-API on the GPU path.
std::vector<std::string> VaapiDecodeSwitches();

// Adds switches to an engine command line (QTWEBENGINE_CHROMIUM_FLAGS): feature lists
// (--enable-features=, --disable-features=) join the ones already there, since the engine
// reads only the last of each; a switch already present is not repeated.
std::string MergeEngineSwitches(std::string_view existing, const std::vector<std::string>& add);

// The toolkit's internal layout that the view's frame hand-on reads is fixed for one
// release only: true when the running toolkit's version ("6.4.2") is the one the client was
// built against, major, minor and patch alike. Anything else, an empty or malformed text
// included, is false, and the view keeps the toolkit's own path.
bool SameToolkitRelease(std::string_view builtFor, std::string_view running);

// The engine's switches on the GPU path where its OpenGL is a software rasterizer (a
// deployment that asked for TESSERA_RENDERING=gpu on a machine without a GPU): the
// engine's GPU blocklist refuses WebGL on such a rasterizer, so it is ignored there, and
// there only.
std::vector<std::string> SoftwareRasterizerGpuSwitches();

}  // namespace rendering
