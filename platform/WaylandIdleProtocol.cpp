// The idle-inhibit protocol's interface descriptions, made from the protocol's XML by
// wayland-scanner at build time; built as C++ after the declarations of its header, so that
// the descriptions keep the header's C linkage (and the default visibility the header gave
// them, which the generated code's own attribute repeats).
#include "idle-inhibit-unstable-v1-client-protocol.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "idle-inhibit-unstable-v1-protocol.c"
#pragma GCC diagnostic pop
