// Permissions a page asks for (capture devices, notifications, location, the pointer), and
// the handler of a client that answers them.
#pragma once

#include <cstdint>

#include "cef_browser.h"

// Capture devices a page asks for, as a mask.
enum cef_media_access_permission_types_t {
    CEF_MEDIA_PERMISSION_NONE = 0,
    CEF_MEDIA_PERMISSION_DEVICE_AUDIO_CAPTURE = 1 << 0,
    CEF_MEDIA_PERMISSION_DEVICE_VIDEO_CAPTURE = 1 << 1,
    CEF_MEDIA_PERMISSION_DESKTOP_AUDIO_CAPTURE = 1 << 2,
    CEF_MEDIA_PERMISSION_DESKTOP_VIDEO_CAPTURE = 1 << 3,
};

// Other permissions a page asks for, as a mask.
enum cef_permission_request_types_t {
    CEF_PERMISSION_TYPE_NONE = 0,
    CEF_PERMISSION_TYPE_GEOLOCATION = 1 << 0,
    CEF_PERMISSION_TYPE_NOTIFICATIONS = 1 << 1,
    CEF_PERMISSION_TYPE_POINTER_LOCK = 1 << 2,
};

enum cef_permission_request_result_t {
    CEF_PERMISSION_RESULT_ACCEPT = 0,
    CEF_PERMISSION_RESULT_DENY,
    // The user closed the question without answering.
    CEF_PERMISSION_RESULT_DISMISS,
    // Not answered at all.
    CEF_PERMISSION_RESULT_IGNORE,
};

// Answers a request for capture devices. Every request is answered exactly once: a
// callback released without an answer refuses the request, so no page waits forever.
class CefMediaAccessCallback : public virtual CefBase {
public:
    // Grants the request when allowedPermissions covers every device it asked for;
    // anything less refuses it.
    virtual void Continue(uint32_t allowedPermissions) = 0;
    virtual void Cancel() = 0;
};

// Answers a permission prompt; released without an answer, the request is refused.
class CefPermissionPromptCallback : public virtual CefBase {
public:
    virtual void Continue(cef_permission_request_result_t result) = 0;
};

class CefPermissionHandler : public virtual CefBase {
public:
    // A page of requestingOrigin (scheme://host[:port]) asks for the capture devices of
    // requestedPermissions (cef_media_access_permission_types_t). True: the handler
    // answers through callback, now or later. False: the runtime asks the user.
    virtual bool OnRequestMediaAccessPermission(CefRefPtr<CefBrowser> /*browser*/,
                                                CefRefPtr<CefFrame> /*frame*/,
                                                const CefString& /*requestingOrigin*/,
                                                uint32_t /*requestedPermissions*/,
                                                CefRefPtr<CefMediaAccessCallback> /*callback*/) {
        return false;
    }
    // A page asks for the permissions of requestedPermissions
    // (cef_permission_request_types_t); promptId names the request. True: the handler
    // answers through callback, now or later. False: the runtime asks the user.
    virtual bool OnShowPermissionPrompt(CefRefPtr<CefBrowser> /*browser*/, uint64_t /*promptId*/,
                                        const CefString& /*requestingOrigin*/,
                                        uint32_t /*requestedPermissions*/,
                                        CefRefPtr<CefPermissionPromptCallback> /*callback*/) {
        return false;
    }
};
