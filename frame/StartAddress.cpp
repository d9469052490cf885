#include "frame/StartAddress.h"

#include <cstdlib>

#include "platform/System.h"
#include "platform/Url.h"

namespace {

CString Setting(const char* name, const char* builtIn) {
    const char* value = std::getenv(name);
    return FromUtf8(value && *value ? value : builtIn);
}

}  // namespace

CString PortalOrigin(const DeploymentSettings& settings) {
    return settings.portalScheme + u"://" + settings.portalHost;
}

DeploymentSettings ReadDeploymentSettings() {
    return {Setting("TESSERA_PORTAL_HOST", TESSERA_PORTAL_HOST),
            Setting("TESSERA_PORTAL_SCHEME", TESSERA_PORTAL_SCHEME),
            Setting("TESSERA_PROBE_URL", TESSERA_PROBE_URL),
            Setting("TESSERA_TRUSTED_ORIGINS", TESSERA_TRUSTED_ORIGINS)};
}

Credentials SplitCommandLine(const CString& commandLine) {
    size_t amp = commandLine.find(u'&');
    if (amp == CString::npos)
        return {CString(), commandLine};
    return {commandLine.substr(0, amp), commandLine.substr(amp + 1)};
}

CString PortalStartAddress(const DeploymentSettings& settings, const Credentials& credentials) {
    return PortalOrigin(settings) + u"/?user=" + PercentEncode(credentials.user) + u"&pw=" +
           PercentEncode(credentials.password);
}

CString LocalStartAddress(const CString& workingDirectory, BOOL online) {
    if (online)
        return FileUrl(JoinPath(workingDirectory, u"request.html"));
    return FileUrl(JoinPath(workingDirectory, u"offline/main.debug.htm"), u"pc_is_offline=1");
}

CString LocalPagesFolder(const CString& workingDirectory) {
    return FileUrl(JoinPath(workingDirectory, u""));
}

CString AboutAddress(const DeploymentSettings& settings) {
    return PortalOrigin(settings) + u"/about/index.htm?v3.7.1.1607051743";
}
