#include "skin/SkinImageStore.h"

namespace {
std::unique_ptr<CSkinImageStore> s_instance;
}

CSkinImageStore* CSkinImageStore::GetInstance() {
    if (!s_instance)
        s_instance = std::make_unique<CSkinImageStore>();
    return s_instance.get();
}

void CSkinImageStore::DestroyInstance() {
    s_instance.reset();
}

CSkinImageStore::~CSkinImageStore() = default;

Drawing::Image* CSkinImageStore::GetImage(const CString& name) {
    return Load(name, 1);
}

Drawing::Image* CSkinImageStore::GetImage(const CString& name, double pixelRatio) {
    if (pixelRatio <= 1)
        return GetImage(name);
    Drawing::Image* twice = Load(DoubleSizeName(name), 2);
    return twice && twice->GetWidth() > 0 ? twice : GetImage(name);
}

CString CSkinImageStore::DoubleSizeName(const CString& name) {
    const size_t dot = name.find_last_of(u'.');
    const size_t slash = name.find_last_of(u'/');
    if (dot == CString::npos || (slash != CString::npos && dot < slash))
        return name + u"@2x";
    return name.substr(0, dot) + u"@2x" + name.substr(dot);
}

Drawing::Image* CSkinImageStore::Load(const CString& name, double pixelRatio) {
    auto it = m_mapImages.find(name);
    if (it != m_mapImages.end())
        return it->second.get();
    // Plain concatenation: no separator is added and nothing is normalised.
    auto image = std::make_unique<Drawing::Bitmap>(m_strSkinPath + name,
                                                   static_cast<Drawing::REAL>(pixelRatio));
    return m_mapImages.emplace(name, std::move(image)).first->second.get();
}
