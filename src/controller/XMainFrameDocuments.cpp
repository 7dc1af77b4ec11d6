// The document operations that the room's commands run: the check before leaving the room or
// opening a document, converting a local document and a new whiteboard.
#include "controller/XMainFrame.h"

#include "foundation/ConfigManger.h"
#include "foundation/Log.h"

#include <QFileInfo>

int XMainFrame::ToggleDocShare()
{
    // The document manager shares no document yet, so no document operation can be pending.
    return 1;
}

bool XMainFrame::ConvertDocument(const QString &path, bool local)
{
    if (local && QFileInfo(path).size() > kMaxDocumentBytes) {
        ShowMessageBox(GetLangString(1), GetLangString(3361), 0);
        return false;
    }
    // The document manager converts no document yet: the user learns that it failed.
    QV_LOG_INFO("不支持服务器转化");
    ShowMessageBox(GetLangString(1), GetLangString(328), 0);
    return false;
}

void XMainFrame::NewWhiteboard()
{
    // The document manager has no whiteboard yet: the room's switch to the document layout is all.
    QV_LOG_INFO("new whiteboard: no whiteboard in the document manager");
}
