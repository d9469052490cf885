// Printing a browser's page: the print dialog or the print preview, then the page.
#pragma once

class QWebEngineView;

namespace cefqt {

void PrintView(QWebEngineView* view);
void PrintPreviewView(QWebEngineView* view);

}  // namespace cefqt
