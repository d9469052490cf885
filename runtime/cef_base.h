// Counted references, the lock and the UTF-16 string type of the browser runtime.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>

// Base of every runtime-facing object: an intrusive, atomic reference count.
class CefBase {
public:
    virtual void AddRef() const = 0;
    // Returns true when this call released the last reference (the object is gone).
    virtual bool Release() const = 0;
    virtual bool HasOneRef() const = 0;

protected:
    virtual ~CefBase() = default;
};

// The count behind IMPLEMENT_REFCOUNTING.
class CefRefCount {
public:
    void AddRef() const { m_count.fetch_add(1, std::memory_order_relaxed); }
    bool Release() const { return m_count.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    bool HasOneRef() const { return m_count.load(std::memory_order_acquire) == 1; }

private:
    mutable std::atomic<int> m_count{0};
};

// Gives a class one shared count for all its CefBase faces; the object deletes itself
// when the last reference goes.
#define IMPLEMENT_REFCOUNTING(ClassName)                \
public:                                                 \
    void AddRef() const override {                      \
        m_refCount.AddRef();                            \
    }                                                   \
    bool Release() const override {                     \
        if (m_refCount.Release()) {                     \
            delete static_cast<const ClassName*>(this); \
            return true;                                \
        }                                               \
        return false;                                   \
    }                                                   \
    bool HasOneRef() const override {                   \
        return m_refCount.HasOneRef();                  \
    }                                                   \
                                                        \
private:                                                \
    CefRefCount m_refCount

template <class T>
class CefRefPtr {
public:
    CefRefPtr() = default;
    CefRefPtr(std::nullptr_t) {}
    CefRefPtr(T* p) : m_ptr(p) {
        if (m_ptr)
            m_ptr->AddRef();
    }
    CefRefPtr(const CefRefPtr& r) : CefRefPtr(r.m_ptr) {}
    template <class U>
    CefRefPtr(const CefRefPtr<U>& r) : CefRefPtr(r.get()) {}
    CefRefPtr(CefRefPtr&& r) noexcept : m_ptr(std::exchange(r.m_ptr, nullptr)) {}
    ~CefRefPtr() {
        if (m_ptr)
            m_ptr->Release();
    }
    CefRefPtr& operator=(CefRefPtr r) noexcept {
        std::swap(m_ptr, r.m_ptr);
        return *this;
    }
    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator==(const CefRefPtr& r) const { return m_ptr == r.m_ptr; }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }

private:
    T* m_ptr = nullptr;
};

// The runtime's lock: a plain mutex, never taken twice by one thread.
class CefLock {
public:
    void Acquire() { m_mutex.lock(); }
    void Release() { m_mutex.unlock(); }

private:
    std::mutex m_mutex;
};

class CefAutoLock {
public:
    explicit CefAutoLock(CefLock& lock) : m_lock(lock) { m_lock.Acquire(); }
    ~CefAutoLock() { m_lock.Release(); }
    CefAutoLock(const CefAutoLock&) = delete;
    CefAutoLock& operator=(const CefAutoLock&) = delete;

private:
    CefLock& m_lock;
};

// The runtime's string: UTF-16 code units, built from UTF-8 or UTF-16 by copying.
class CefString {
public:
    CefString() = default;
    CefString(const char* utf8) { FromString(utf8 ? std::string(utf8) : std::string()); }
    CefString(const std::string& utf8) { FromString(utf8); }
    CefString(const char16_t* utf16) : m_str(utf16 ? utf16 : u"") {}
    CefString(std::u16string utf16) : m_str(std::move(utf16)) {}

    // UTF-8 copy; unpaired surrogates become U+FFFD.
    std::string ToString() const;
    const std::u16string& ToString16() const { return m_str; }
    void FromString(const std::string& utf8);
    void FromString16(std::u16string utf16) { m_str = std::move(utf16); }

    bool empty() const { return m_str.empty(); }
    size_t length() const { return m_str.length(); }
    const char16_t* c_str() const { return m_str.c_str(); }
    void clear() { m_str.clear(); }
    bool operator==(const CefString& o) const { return m_str == o.m_str; }

private:
    std::u16string m_str;
};

// UTF-8 <-> UTF-16 conversions used by CefString (lone surrogates and invalid bytes
// are replaced, never rejected).
std::u16string CefUtf8ToUtf16(const std::string& utf8);
std::string CefUtf16ToUtf8(const std::u16string& utf16);
