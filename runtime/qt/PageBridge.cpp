#include "runtime/qt/PageBridge.h"
#include "platform/QtString.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace cefqt {
namespace {

// A string value, or the recording global object.
class RecordingValue : public CefV8Value {
public:
    explicit RecordingValue(QString str, std::vector<RecordedProperty>* record = nullptr)
        : m_str(std::move(str)), m_record(record) {}

    bool IsString() override { return m_record == nullptr; }
    CefString GetStringValue() override { return CefString(ToU16String(m_str)); }
    bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                  cef_v8_propertyattribute_t attribute) override {
        if (m_record == nullptr || !value || !value->IsString())
            return false;
        m_record->push_back({ToQString(key.ToString16()),
                             ToQString(value->GetStringValue().ToString16()), attribute});
        return true;
    }

private:
    QString m_str;
    std::vector<RecordedProperty>* m_record;
    IMPLEMENT_REFCOUNTING(RecordingValue);
};

class RecordingContext : public CefV8Context {
public:
    explicit RecordingContext(std::vector<RecordedProperty>* record)
        : m_global(new RecordingValue(QString(), record)) {}
    CefRefPtr<CefV8Value> GetGlobal() override { return m_global; }

private:
    CefRefPtr<CefV8Value> m_global;
    IMPLEMENT_REFCOUNTING(RecordingContext);
};

QString JsString(const QString& s) {
    // A one-element JSON array, brackets dropped: a quoted, escaped JavaScript string.
    QByteArray json = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    QString quoted = QString::fromUtf8(json.mid(1, json.size() - 2));
    // U+2028 and U+2029 end a line in older JavaScript parsers.
    quoted.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    quoted.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return quoted;
}

}  // namespace

}  // namespace cefqt

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
    return new cefqt::RecordingValue(ToQString(value.ToString16()));
}

namespace cefqt {

std::vector<RecordedProperty> RecordContextProperties(CefRefPtr<CefApp> application) {
    std::vector<RecordedProperty> record;
    if (!application)
        return record;
    CefRefPtr<CefRenderProcessHandler> handler = application->GetRenderProcessHandler();
    if (!handler)
        return record;
    handler->OnContextCreated(nullptr, nullptr, new RecordingContext(&record));
    return record;
}

QString PropertiesScript(const std::vector<RecordedProperty>& properties) {
    QString script = QStringLiteral("(function(g){");
    for (const RecordedProperty& p : properties) {
        auto flag = [&](cef_v8_propertyattribute_t bit) {
            return (p.attribute & bit) ? QStringLiteral("false") : QStringLiteral("true");
        };
        script +=
            QStringLiteral(
                "try{Object.defineProperty(g,%1,{value:%2,writable:%3,enumerable:%4,"
                "configurable:%5});}catch(e){}")
                .arg(JsString(p.key), JsString(p.value), flag(V8_PROPERTY_ATTRIBUTE_READONLY),
                     flag(V8_PROPERTY_ATTRIBUTE_DONTENUM), flag(V8_PROPERTY_ATTRIBUTE_DONTDELETE));
    }
    script += QStringLiteral("})(globalThis);");
    return script;
}

void InstallPageBridge(QWebEngineProfile* profile, CefRefPtr<CefApp> application) {
    std::vector<RecordedProperty> properties = RecordContextProperties(application);
    if (properties.empty())
        return;
    QWebEngineScript script;
    script.setName(QStringLiteral("tessera-page-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(PropertiesScript(properties));
    profile->scripts()->insert(script);
}

}  // namespace cefqt
