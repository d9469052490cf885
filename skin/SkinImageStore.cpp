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
    auto it = m_mapImages.find(name);
    if (it != m_mapImages.end())
        return it->second.get();
    // Plain concatenation: no separator is added and nothing is normalised.
    auto image = std::make_unique<Drawing::Bitmap>(m_strSkinPath + name);
    return m_mapImages.emplace(name, std::move(image)).first->second.get();
}
