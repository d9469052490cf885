#include "platform/WaylandIdle.h"

#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"

namespace {

// The compositor's inhibit manager, looked up once on a queue of its own, so that the
// toolkit's own reading of the connection is not disturbed.
struct IdleInhibit {
    wl_display* display = nullptr;
    zwp_idle_inhibit_manager_v1* manager = nullptr;
    zwp_idle_inhibitor_v1* inhibitor = nullptr;
    bool lookedUp = false;
};

IdleInhibit& State() {
    static IdleInhibit state;
    return state;
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t /*version*/) {
    auto* state = static_cast<IdleInhibit*>(data);
    if (!state->manager && std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
        state->manager = static_cast<zwp_idle_inhibit_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1));
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

void LookUp(IdleInhibit& state) {
    state.lookedUp = true;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return;
    state.display = static_cast<wl_display*>(
        native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    if (!state.display)
        return;
    wl_event_queue* queue = wl_display_create_queue(state.display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(state.display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, &state);
    wl_display_roundtrip_queue(state.display, queue);
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    // The manager takes no events: its requests go out whatever queue it is on.
    if (state.manager)
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(state.manager), nullptr);
    wl_event_queue_destroy(queue);
}

}  // namespace

bool AfxWaylandInhibitIdle(bool inhibit, HWND window) {
    IdleInhibit& state = State();
    if (!state.lookedUp)
        LookUp(state);
    if (!state.manager)
        return false;
    if (state.inhibitor) {
        zwp_idle_inhibitor_v1_destroy(state.inhibitor);
        state.inhibitor = nullptr;
    }
    if (inhibit) {
        QWindow* handle = window ? window->window()->windowHandle() : nullptr;
        QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
        auto* surface = handle && native ? static_cast<wl_surface*>(native->nativeResourceForWindow(
                                               QByteArrayLiteral("surface"), handle))
                                         : nullptr;
        if (surface)
            state.inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(state.manager, surface);
    }
    wl_display_flush(state.display);
    return !inhibit || state.inhibitor != nullptr;
}
