// The addresses the main frame opens: the portal signed in, the local start page or the
// local offline page, and the portal's about page.
#pragma once

#include "platform/Types.h"

// Settings fixed for a build; environment variables of the same names override them.
struct DeploymentSettings {
    CString portalHost;    // TESSERA_PORTAL_HOST
    CString portalScheme;  // TESSERA_PORTAL_SCHEME
    CString probeUrl;      // TESSERA_PROBE_URL
    // Origins besides the portal's whose pages stay in the client, comma-separated.
    CString trustedOrigins;  // TESSERA_TRUSTED_ORIGINS
};
DeploymentSettings ReadDeploymentSettings();

// The command line split at its first "&": the user before it, the password after it
// (later "&" stay in the password). Without "&" the user is empty and the password is the
// whole line.
struct Credentials {
    CString user;
    CString password;
};
Credentials SplitCommandLine(const CString& commandLine);

// scheme://host/?user=<user>&pw=<password>, both percent-encoded so that the portal
// receives them exactly as typed.
CString PortalStartAddress(const DeploymentSettings& settings, const Credentials& credentials);

// The working directory's request.html, or offline/main.debug.htm?pc_is_offline=1 when
// the connectivity probe failed, as file addresses.
CString LocalStartAddress(const CString& workingDirectory, BOOL online);

// The file address of the folder that holds the local pages, ending in "/".
CString LocalPagesFolder(const CString& workingDirectory);

// scheme://host: the origin of the portal's pages.
CString PortalOrigin(const DeploymentSettings& settings);

// scheme://host/about/index.htm?v3.7.1.1607051743
CString AboutAddress(const DeploymentSettings& settings);
