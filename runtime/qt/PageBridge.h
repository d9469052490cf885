// The page bridge: what the render-process handler sets on a new context's global object
// is recorded once and replayed by a script that runs first in every frame.
#pragma once

#include <QString>
#include <vector>

#include "runtime/cef_app.h"

class QWebEngineProfile;

namespace cefqt {

struct RecordedProperty {
    QString key;
    QString value;
    cef_v8_propertyattribute_t attribute;
};

// Asks the handler to fill a recording global object and returns what it set, in order.
std::vector<RecordedProperty> RecordContextProperties(CefRefPtr<CefApp> application);
// A script that defines each property on the global object, with its attributes.
QString PropertiesScript(const std::vector<RecordedProperty>& properties);
// Installs the script into every frame of every page of the profile, at document
// creation, in the page's own world.
void InstallPageBridge(QWebEngineProfile* profile, CefRefPtr<CefApp> application);

}  // namespace cefqt
