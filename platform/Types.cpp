#include "platform/Types.h"

#include <algorithm>

BOOL CRect::IntersectRect(const RECT& a, const RECT& b) {
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (r.IsRectEmpty()) {
        *this = CRect();
        return FALSE;
    }
    *this = r;
    return TRUE;
}
