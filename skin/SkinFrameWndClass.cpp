// Class information of the skinned frame, for creating frames by class.
#include "platform/DocView.h"
#include "skin/SkinFrameWnd.h"

IMPLEMENT_DYNCREATE(CSkinFrameWnd, CFrameWndEx)
