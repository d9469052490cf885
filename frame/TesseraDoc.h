// The document: it holds no data; a new one is titled with the product name.
#pragma once

#include "platform/DocView.h"

class CTesseraDoc : public CDocument {
    DECLARE_DYNCREATE(CTesseraDoc)
public:
    BOOL OnNewDocument() override;
};
