// JavaScript contexts and values as the page bridge sees them.
#pragma once

#include "cef_types.h"

class CefV8Value : public virtual CefBase {
public:
    static CefRefPtr<CefV8Value> CreateString(const CefString& value);

    virtual bool IsString() = 0;
    virtual CefString GetStringValue() = 0;
    // Sets a property on an object value; false when the value is not an object.
    virtual bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                          cef_v8_propertyattribute_t attribute) = 0;
};

class CefV8Context : public virtual CefBase {
public:
    virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
};
