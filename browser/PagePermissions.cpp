#include "browser/PagePermissions.h"

#include <cctype>

#include "runtime/cef_permission_handler.h"

PermissionAnswer MediaPermissionFor(uint32_t requestedDevices, bool trustedOrigin) {
    const uint32_t devices =
        CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE | CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE;
    // Two-way audio and the camera; the screen is never shared.
    if (!trustedOrigin || requestedDevices == 0 || (requestedDevices & ~devices) != 0)
        return PermissionAnswer::Deny;
    return PermissionAnswer::AskUser;
}

PermissionAnswer PromptPermissionFor(uint32_t requestedPermissions, bool trustedOrigin) {
    // Motion alerts as desktop notifications; location and the pointer lock never.
    if (trustedOrigin && requestedPermissions == CEF_PERMISSION_TYPE_NOTIFICATIONS)
        return PermissionAnswer::Grant;
    return PermissionAnswer::Deny;
}

std::string NormalizedOrigin(const std::string& origin) {
    std::string out;
    for (unsigned char c : origin)
        out += static_cast<char>(std::tolower(c));
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    auto dropDefaultPort = [&out](const std::string& scheme, const std::string& port) {
        if (out.rfind(scheme + "://", 0) == 0 && out.size() > port.size() &&
            out.compare(out.size() - port.size(), port.size(), port) == 0)
            out.resize(out.size() - port.size());
    };
    dropDefaultPort("https", ":443");
    dropDefaultPort("http", ":80");
    return out;
}

bool IsTrustedOrigin(const std::string& origin, const std::string& portalOrigin) {
    std::string normalized = NormalizedOrigin(origin);
    if (normalized.rfind("file:", 0) == 0)
        return true;
    return !portalOrigin.empty() && normalized == NormalizedOrigin(portalOrigin);
}
