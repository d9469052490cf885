// The one place that reads skin images: each name is loaded once from the skin folder
// and the image (or the failed load) is kept and shared until the store is destroyed at
// application exit.
#pragma once

#include <map>
#include <memory>

#include "platform/Drawing.h"
#include "platform/Types.h"

class CSkinImageStore {
public:
    // The process's store, created on first use.
    static CSkinImageStore* GetInstance();
    // Destroys the store (every image with it); a later GetInstance makes a fresh one.
    static void DestroyInstance();

    // One store serves the process (GetInstance); others are for tests.
    CSkinImageStore() = default;
    ~CSkinImageStore();
    CSkinImageStore(const CSkinImageStore&) = delete;
    CSkinImageStore& operator=(const CSkinImageStore&) = delete;

    // Folder prefix that names are appended to, as given (by convention ending in "/").
    void SetSkinPath(const CString& path) { m_strSkinPath = path; }
    const CString& GetSkinPath() const { return m_strSkinPath; }

    // The image for a relative file name such as "dialog/DialogBkg.png", loaded on the
    // first request. A file that fails to load gives an image of size 0, kept like any
    // other: the load is never retried. Names are case-sensitive keys. The store owns
    // the image; the pointer stays valid until the store is destroyed.
    Drawing::Image* GetImage(const CString& name);
    // The image to draw name with on a device of that pixel ratio: above 1, its art at
    // twice the size ("dialog/DialogBkg@2x.png"), drawn at the size of name's; where the
    // skin has none (its load failed), name's own image. Each variant is loaded once and
    // kept, as any name is.
    Drawing::Image* GetImage(const CString& name, double pixelRatio);
    // "dialog/DialogBkg.png" -> "dialog/DialogBkg@2x.png"; a name without an extension
    // gets "@2x" at its end.
    static CString DoubleSizeName(const CString& name);

private:
    Drawing::Image* Load(const CString& name, double pixelRatio);
    // Keys in code-unit order, exactly as the callers spelled them.
    std::map<CString, std::unique_ptr<Drawing::Image>> m_mapImages;
    CString m_strSkinPath;
};
