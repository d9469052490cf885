#include "tests/fake/FakeBrowser.h"

namespace fake {

FakeBrowser::FakeBrowser(int id, bool popup) : host(new FakeHost(this)), m_id(id), m_popup(popup) {}

CefRefPtr<CefBrowser> FakeHost::GetBrowser() {
    return m_browser;
}

}  // namespace fake
