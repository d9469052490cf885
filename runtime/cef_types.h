// Plain records and enumerations of the browser runtime.
#pragma once

#include <cstdint>

#include "cef_base.h"
#include "platform/Types.h"

class QKeyEvent;
class QWidget;
// A native window handle: the widget that stands for the window.
using cef_window_handle_t = QWidget*;
// A native event: the platform's key event.
using cef_event_handle_t = QKeyEvent*;
using CefEventHandle = cef_event_handle_t;

using cef_color_t = uint32_t;

enum cef_state_t { STATE_DEFAULT = 0, STATE_ENABLED, STATE_DISABLED };

enum CefThreadId {
    TID_UI = 0,
    TID_DB,
    TID_FILE,
    TID_FILE_USER_BLOCKING,
    TID_PROCESS_LAUNCHER,
    TID_CACHE,
    TID_IO,
    TID_RENDERER
};

enum cef_paint_element_type_t { PET_VIEW = 0, PET_POPUP };

// What a request of a page's is for (the engine's own numbering).
enum cef_resource_type_t {
    RT_MAIN_FRAME = 0,
    RT_SUB_FRAME = 1,
    RT_STYLESHEET = 2,
    RT_SCRIPT = 3,
    RT_IMAGE = 4,
    RT_XHR = 13,  // fetch() and XMLHttpRequest
};

// How a navigation came about, as the runtime tells it.
enum cef_transition_type_t {
    TT_LINK = 0,      // a link, a script or a server in the page
    TT_EXPLICIT = 1,  // the client asked for it (LoadURL, LoadString, the start address)
    TT_FORM_SUBMIT = 7,
    TT_RELOAD = 8,
    TT_FORWARD_BACK_FLAG = 0x01000000,  // back or forward in the history
};

// Network error codes, as the runtime numbers them.
enum cef_errorcode_t {
    ERR_NONE = 0,
    ERR_FAILED = -2,
    ERR_ABORTED = -3,
    ERR_INVALID_ARGUMENT = -4,
    ERR_INVALID_HANDLE = -5,
    ERR_FILE_NOT_FOUND = -6,
    ERR_TIMED_OUT = -7,
    ERR_FILE_TOO_BIG = -8,
    ERR_UNEXPECTED = -9,
    ERR_ACCESS_DENIED = -10,
    ERR_NOT_IMPLEMENTED = -11,
    ERR_NETWORK_CHANGED = -21,
    ERR_CONNECTION_CLOSED = -100,
    ERR_CONNECTION_RESET = -101,
    ERR_CONNECTION_REFUSED = -102,
    ERR_CONNECTION_ABORTED = -103,
    ERR_CONNECTION_FAILED = -104,
    ERR_NAME_NOT_RESOLVED = -105,
    ERR_INTERNET_DISCONNECTED = -106,
    ERR_SSL_PROTOCOL_ERROR = -107,
    ERR_ADDRESS_INVALID = -108,
    ERR_ADDRESS_UNREACHABLE = -109,
    ERR_CONNECTION_TIMED_OUT = -118,
    ERR_PROXY_CONNECTION_FAILED = -130,
    ERR_NAME_RESOLUTION_FAILED = -137,
    ERR_CERT_COMMON_NAME_INVALID = -200,
    ERR_CERT_AUTHORITY_INVALID = -202,
    ERR_INVALID_URL = -300,
    ERR_DISALLOWED_URL_SCHEME = -301,
    ERR_UNKNOWN_URL_SCHEME = -302,
    ERR_TOO_MANY_REDIRECTS = -310,
    ERR_UNSAFE_REDIRECT = -311,
    ERR_UNSAFE_PORT = -312,
    ERR_INVALID_RESPONSE = -320,
    ERR_EMPTY_RESPONSE = -324,
    ERR_CACHE_MISS = -400,
    ERR_INSECURE_RESPONSE = -501,
};
using ErrorCode = cef_errorcode_t;

enum cef_context_menu_type_flags_t {
    CM_TYPEFLAG_NONE = 0,
    CM_TYPEFLAG_PAGE = 1 << 0,
    CM_TYPEFLAG_FRAME = 1 << 1,
    CM_TYPEFLAG_LINK = 1 << 2,
    CM_TYPEFLAG_MEDIA = 1 << 3,
    CM_TYPEFLAG_SELECTION = 1 << 4,
    CM_TYPEFLAG_EDITABLE = 1 << 5,
};
using TypeFlags = cef_context_menu_type_flags_t;

// What the engine says can be done in the menu's target (an editable field, a selection).
enum cef_context_menu_edit_state_flags_t {
    CM_EDITFLAG_NONE = 0,
    CM_EDITFLAG_CAN_UNDO = 1 << 0,
    CM_EDITFLAG_CAN_REDO = 1 << 1,
    CM_EDITFLAG_CAN_CUT = 1 << 2,
    CM_EDITFLAG_CAN_COPY = 1 << 3,
    CM_EDITFLAG_CAN_PASTE = 1 << 4,
    CM_EDITFLAG_CAN_DELETE = 1 << 5,
    CM_EDITFLAG_CAN_SELECT_ALL = 1 << 6,
};
using EditStateFlags = cef_context_menu_edit_state_flags_t;

// Menu commands the runtime carries out itself on the menu's target when the client's
// context-menu handler does not claim them.
enum cef_menu_id_t {
    MENU_ID_UNDO = 110,
    MENU_ID_REDO = 111,
    MENU_ID_CUT = 112,
    MENU_ID_COPY = 113,
    MENU_ID_PASTE = 114,
    MENU_ID_DELETE = 115,
    MENU_ID_SELECT_ALL = 116,
};

using cef_event_flags_t = uint32_t;

enum cef_v8_propertyattribute_t {
    V8_PROPERTY_ATTRIBUTE_NONE = 0,
    V8_PROPERTY_ATTRIBUTE_READONLY = 1 << 0,
    V8_PROPERTY_ATTRIBUTE_DONTENUM = 1 << 1,
    V8_PROPERTY_ATTRIBUTE_DONTDELETE = 1 << 2,
};

// Why a download stopped before it was complete, as the engine numbers the reasons.
enum cef_download_interrupt_reason_t {
    CEF_DOWNLOAD_INTERRUPT_REASON_NONE = 0,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_FAILED = 1,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_ACCESS_DENIED = 2,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_NO_SPACE = 3,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_NAME_TOO_LONG = 5,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_LARGE = 6,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_VIRUS_INFECTED = 7,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_TRANSIENT_ERROR = 10,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_BLOCKED = 11,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_SECURITY_CHECK_FAILED = 12,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_TOO_SHORT = 13,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_HASH_MISMATCH = 14,
    CEF_DOWNLOAD_INTERRUPT_REASON_FILE_SAME_AS_SOURCE = 15,
    CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_FAILED = 20,
    CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_TIMEOUT = 21,
    CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_DISCONNECTED = 22,
    CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_SERVER_DOWN = 23,
    CEF_DOWNLOAD_INTERRUPT_REASON_NETWORK_INVALID_REQUEST = 24,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_FAILED = 30,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_NO_RANGE = 31,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_BAD_CONTENT = 33,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_UNAUTHORIZED = 34,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_CERT_PROBLEM = 35,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_FORBIDDEN = 36,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_UNREACHABLE = 37,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_CONTENT_LENGTH_MISMATCH = 38,
    CEF_DOWNLOAD_INTERRUPT_REASON_SERVER_CROSS_ORIGIN_REDIRECT = 39,
    CEF_DOWNLOAD_INTERRUPT_REASON_USER_CANCELED = 40,
    CEF_DOWNLOAD_INTERRUPT_REASON_USER_SHUTDOWN = 41,
    CEF_DOWNLOAD_INTERRUPT_REASON_CRASH = 50,
};

// How a renderer process ended.
enum cef_termination_status_t {
    TS_ABNORMAL_TERMINATION = 0,  // it exited, while its browser lived
    TS_PROCESS_WAS_KILLED,        // by SIGKILL, SIGTERM or SIGINT
    TS_PROCESS_CRASHED,           // by another signal
};
using TerminationStatus = cef_termination_status_t;

// The record's size in the runtime release the client was written for (32-bit build).
constexpr int kCefSettingsSize = 164;
constexpr int kCefBrowserSettingsSize = 192;

// Runtime settings. Fields as the runtime release defines them; zero means "the
// runtime's default". CefInitialize lists which of them the engine applies.
struct cef_settings_t {
    int size = 0;
    int single_process = 0;
    int no_sandbox = 0;
    CefString browser_subprocess_path;
    int multi_threaded_message_loop = 0;
    int windowless_rendering_enabled = 0;
    int command_line_args_disabled = 0;
    CefString cache_path;
    int persist_session_cookies = 0;
    CefString user_agent;
    CefString product_version;
    CefString locale;
    CefString log_file;
    int log_severity = 0;
    CefString javascript_flags;
    CefString resources_dir_path;
    CefString locales_dir_path;
    int pack_loading_disabled = 0;
    int remote_debugging_port = 0;
    int uncaught_exception_stack_size = 0;
    int context_safety_implementation = 0;
    int ignore_certificate_errors = 0;
    cef_color_t background_color = 0;
};
using CefSettings = cef_settings_t;

// Per-browser settings; only what the client sets is listed besides size.
struct cef_browser_settings_t {
    int size = 0;
    cef_state_t javascript = STATE_DEFAULT;
    // Disabled: a page opens windows only from a user gesture (a click, a key).
    cef_state_t javascript_open_windows = STATE_DEFAULT;
    cef_state_t local_storage = STATE_DEFAULT;
    cef_state_t databases = STATE_DEFAULT;
    cef_state_t plugins = STATE_DEFAULT;
    cef_state_t web_security = STATE_DEFAULT;
    // Whether a file or link dropped on the browser where the page takes no drop opens it
    // (this runtime's own; the page's own drop handlers get every drop either way).
    cef_state_t navigate_on_drop = STATE_DEFAULT;
    cef_color_t background_color = 0;
};
using CefBrowserSettings = cef_browser_settings_t;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// How a browser's window is made: a child at a rectangle, or a top-level window.
struct cef_window_info_t {
    uint32_t ex_style = 0;
    CefString window_name;
    uint32_t style = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    cef_window_handle_t parent_window = nullptr;
    void* menu = nullptr;
    int windowless_rendering_enabled = 0;
    int transparent_painting_enabled = 0;
    cef_window_handle_t window = nullptr;
};

struct CefRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class CefWindowInfo : public cef_window_info_t {
public:
    void SetAsChild(cef_window_handle_t parent, const CefRect& rc) {
        style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | WS_VISIBLE;
        parent_window = parent;
        x = rc.x;
        y = rc.y;
        width = rc.width;
        height = rc.height;
    }
    void SetAsPopup(cef_window_handle_t parent, const CefString& name) {
        style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE;
        parent_window = parent;
        x = y = width = height = CW_USEDEFAULT;
        window_name = name;
    }
};

struct CefPoint {
    int x = 0, y = 0;
};

struct CefPopupFeatures {
    int x = 0, y = 0, width = 0, height = 0;
    bool xSet = false, ySet = false, widthSet = false, heightSet = false;
};

enum cef_window_open_disposition_t {
    WOD_UNKNOWN = 0,
    WOD_CURRENT_TAB,
    WOD_SINGLETON_TAB,
    WOD_NEW_FOREGROUND_TAB,
    WOD_NEW_BACKGROUND_TAB,
    WOD_NEW_POPUP,
    WOD_NEW_WINDOW
};
