// Which permissions a page gets. The portal's origin and the local pages may show
// notifications, and may use the microphone and the camera once the user allows it; no
// page gets location, screen capture or the mouse pointer; any other origin gets nothing.
#pragma once

#include <cstdint>
#include <string>

enum class PermissionAnswer { Grant, Deny, AskUser };

// The answer to a request for capture devices (a cef_media_access_permission_types_t mask).
PermissionAnswer MediaPermissionFor(uint32_t requestedDevices, bool trustedOrigin);
// The answer to a permission prompt (a cef_permission_request_types_t mask): granted
// only when each permission asked for is.
PermissionAnswer PromptPermissionFor(uint32_t requestedPermissions, bool trustedOrigin);

// origin (scheme://host[:port], a trailing "/" allowed) in a form two origins compare
// in: scheme and host in lower case, the scheme's default port left out.
std::string NormalizedOrigin(const std::string& origin);
// True for the portal's origin and for local pages (file addresses).
bool IsTrustedOrigin(const std::string& origin, const std::string& portalOrigin);
