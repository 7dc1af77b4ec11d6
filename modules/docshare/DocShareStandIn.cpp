/*
 * Keeps the shared documents of a conference and shows the active one in a widget. m_docs holds
 * the open views by id, m_order the sequence in which they were opened, and m_active the one
 * shown, with 0 for none. A local action changes this state and hands the matching event to Send.
 * Events from the link reach the listener set in Login, are decoded there and queued to the thread
 * of m_context, where Apply makes the change. Send does nothing without an open link, so documents
 * can also be used inside one process.
 */
#include "DocShareStandIn.h"

#include "DocViewWidget.h"
#include "LoopbackRemote.h"
#include "LoopbackService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

// C linkage keeps the exported names unmangled, and default visibility keeps them exported when
// the library is built with hidden symbols.
#define QV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A document travels in one frame of the server.
constexpr qint64 kMaxDocumentBytes = 3 * 1024 * 1024;
constexpr int kConvertTimeoutMs = 120000;

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// A UTF-16 text of at most `max` characters, up to its terminator.
QString Wide(const char16_t *text, int max)
{
    if (!text)
        return {};
    int n = 0;
    // The limit is tested before the character, so a text that fills all `max` places needs no
    // terminator.
    while (n < max && text[n])
        ++n;
    return QString::fromUtf16(text, n);
}

} // namespace

DocShareStandIn::DocShareStandIn()
    : m_context(std::make_unique<QObject>()), m_files(std::make_unique<FileStoreStandIn>(*this))
{
}

DocShareStandIn::~DocShareStandIn()
{
    // The listener captures this object, so it is taken away before anything it uses is torn down.
    Service().Media().ListenDocs({});
    m_files->Stop();
    if (m_converter) {
        // Disconnected before the kill, so that the end of the process does not call
        // ConvertFinished on an object being destroyed. The wait is limited to two seconds.
        m_converter->disconnect();
        m_converter->kill();
        m_converter->waitForFinished(2000);
    }
    delete m_view.data();
}

// Returns 0 on success. Through a loopback server a refusal is that server's own non-zero result;
// in the process it is -1, for a connection that is down or an unknown server. A refused log-in
// starts neither the file store nor the listener.
int DocShareStandIn::Login(const char16_t *address, std::uint16_t port, std::uint32_t confId,
                           std::uint32_t ownId, std::uint32_t value,
                           const char16_t *secondAddress, std::uint16_t secondPort)
{
    Service().WaitAnswer();
    const QString server = Wide(address, 16);
    Service().Record(QStringLiteral("DocLogin %1:%2 conf=%3 base=%4 value=%5 second=%6:%7")
                         .arg(server)
                         .arg(port)
                         .arg(confId)
                         .arg(ownId)
                         .arg(value)
                         .arg(Wide(secondAddress, 16))
                         .arg(secondPort));
    // The low 16 bits are kept because NewViewId puts them in the upper half of a view id:
    // 0x00010005 becomes 5.
    m_ownId = ownId & 0xFFFF;
    // In the conference through a loopback server: the server answers the log-in and relays
    // the documents of the conference.
    if (std::shared_ptr<LoopbackLink> link = Service().Media().AnyLink()) {
        const int result = LoopbackRemote::DocLogin(*link, confId);
        if (result != 0)
            return result;
        m_link = link;
        m_loggedIn = true;
        m_files->Start(confId, m_ownId, link);
        QObject *context = m_context.get();
        Service().Media().ListenDocs([this, context](const QByteArray &payload) {
            std::optional<DocEvent> event = DocEvent::Decode(payload);
            if (!event) {
                Service().Record(QStringLiteral("DocEvent malformed, dropped"));
                return;
            }
            // The views and the widget belong to the thread that built this object, where
            // m_context lives, so the event is handed over and not applied here. Calls still
            // waiting when m_context is destroyed are dropped by Qt.
            QMetaObject::invokeMethod(
                context, [this, e = std::move(*event)] { Apply(e); }, Qt::QueuedConnection);
        });
        return 0;
    }
    if (Service().IsConnectionDown() || !Service().FindServer(server))
        return -1;
    // Without a link Send returns at once, and the documents stay in this process.
    m_link.reset();
    m_loggedIn = true;
    m_files->Start(confId, m_ownId, {});
    return 0;
}

int DocShareStandIn::Logout()
{
    // A second log-out changes nothing and still succeeds.
    if (!m_loggedIn)
        return 0;
    m_loggedIn = false;
    Service().Media().ListenDocs({});
    m_files->Stop();
    // The link is held weakly, so it may be gone by now; the server is told only over one that is
    // still open. Open views are not closed here: Reset clears them.
    if (const std::shared_ptr<LoopbackLink> link = m_link.lock(); link && link->IsOpen())
        LoopbackRemote::DocLogout(*link);
    m_link.reset();
    Service().Record(QStringLiteral("DocLogout"));
    return 0;
}

void DocShareStandIn::SetContainer(QWidget *container, std::uint32_t textMode)
{
    m_files->SetTextMode(textMode);
    // Page, zoom and strokes live in m_docs and not in the widget, so the old widget can go and
    // Refresh shows the same document in the new one. A null container just removes the view.
    delete m_view.data();
    if (!container)
        return;
    m_view = new DocViewWidget(container);
    m_view->SetStrokeSink([this](const DocStroke &stroke) { OnStroke(stroke); });
    m_view->SetDrawing(m_enabled && m_rights != 0);
    m_view->show();
    Refresh();
}

int DocShareStandIn::SwitchShare()
{
    // The own sharing that can be pending is an office document being converted; asking again
    // while it runs answers that it runs (the room shows its progress).
    return IsShareActive();
}

int DocShareStandIn::IsShareActive()
{
    // OpenFile creates m_converter and ConvertFinished drops it, so its presence marks a
    // conversion that is pending.
    return m_converter ? 1 : 0;
}

void DocShareStandIn::NotifyFileStore()
{
    // No file store is kept by this library: the notice has nobody to reach.
}

std::int32_t DocShareStandIn::GetState()
{
    // 0 means logged in with no document open, which differs from the -1 of being logged out.
    return m_loggedIn ? std::int32_t(m_docs.size()) : -1;
}

// ---- view -----------------------------------------------------------------------------

void DocShareStandIn::Enable(bool on)
{
    // Drawing needs both this switch and non-zero rights. Both are kept in members, so a widget
    // made later by SetContainer gets the same answer.
    m_enabled = on;
    if (m_view)
        m_view->SetDrawing(m_enabled && m_rights != 0);
}

void DocShareStandIn::Reset()
{
    Service().Record(QStringLiteral("DocReset"));
    // Local only: no Close events are sent and the handler gets no OnDocViewClosed.
    ClearViews();
}

void DocShareStandIn::SetRights(std::uint32_t rights)
{
    m_rights = rights;
    if (m_view)
        m_view->SetDrawing(m_enabled && m_rights != 0);
}

void DocShareStandIn::Command(std::uint16_t code, std::uint16_t first, std::uint16_t second)
{
    Service().Record(QStringLiteral("DocCommand %1 %2 %3").arg(code).arg(first).arg(second));
    // Code 6 sets the zoom step (0 to 6) and code 7 the page, both of the active view; codes 0 to
    // 5 and 8 choose a drawing tool. Other codes are recorded and otherwise ignored.
    if (code == 6) {
        const auto it = m_docs.find(m_active);
        if (it == m_docs.end() || first > 6)
            return;
        it->second.zoomStep = first;
        // The braces follow the field order of DocEvent: kind, view id, caption, document kind,
        // bytes, value, stroke.
        Send({DocEvent::Zoom, m_active, {}, 0, {}, first, {}});
        Refresh();
        if (m_handler)
            m_handler->OnDocData2(first);
        return;
    }
    if (code == 7) {
        const auto it = m_docs.find(m_active);
        if (it == m_docs.end() || first < 1 || first > it->second.pages->PageCount())
            return;
        it->second.page = first;
        Send({DocEvent::Page, m_active, {}, 0, {}, first, {}});
        Refresh();
        ReportPages();
        return;
    }
    if (code <= 5 || code == 8) {
        m_tool = code;
        // Size and colour are cut to the highest values DocEvent::Decode accepts, 2 and 5: a
        // command 2 with 9 and 7 stores 2 and 5. Codes 0 and 5 leave their stored pair as it is.
        if ((code >= 1 && code <= 4) || code == 8)
            m_palette[code] = {std::min<int>(first, 2), std::min<int>(second, 5)};
        const auto [size, colour] = m_palette[code];
        if (m_view)
            m_view->SetTool(code, size, colour);
    }
}

std::int32_t DocShareStandIn::Value()
{
    return m_view ? m_view->ZoomPercent() : 0;
}

void DocShareStandIn::Move(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom)
{
    // The right and bottom edges are exclusive: 10 to 110 is 100 wide. Reversed edges give a size
    // of 0.
    if (m_view)
        m_view->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// ---- document list ---------------------------------------------------------------------

QString DocShareStandIn::OfficeProgram()
{
    // Searched again at each call, so an office program installed while the client runs is found.
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

bool DocShareStandIn::Ready()
{
    return !OfficeProgram().isEmpty();
}

void DocShareStandIn::Capabilities(std::uint8_t *word, std::uint8_t *sheet,
                                   std::uint8_t *presentation)
{
    // One program converts all three kinds, so they get the same answer; a null pointer skips that
    // kind.
    const std::uint8_t office = OfficeProgram().isEmpty() ? 0 : 1;
    if (word)
        *word = office;
    if (sheet)
        *sheet = office;
    if (presentation)
        *presentation = office;
}

uint32_t DocShareStandIn::NewViewId()
{
    // Unique in the conference: the own user id above a running number.
    return (m_ownId << 16) | (m_nextView++ & 0xFFFF);
}

// Returns the new view's id, or 0 with the reason in `result`. PDFs and pictures are open on
// return; an office document is only being converted then, and its view appears later under the
// returned id.
std::uint32_t DocShareStandIn::OpenFile(const char16_t *path, std::uint32_t length,
                                        std::int32_t *result)
{
    const auto fail = [result](DocOpenResult why) -> std::uint32_t {
        if (result)
            *result = why;
        return 0;
    };
    // `length` counts UTF-16 units and no terminator is looked for; a longer path is cut at 4096.
    const QString file = path ? QString::fromUtf16(path, qsizetype(std::min(length, 4096u)))
                              : QString();
    const QFileInfo info(file);
    const int kind = DocPages::KindForFile(file);
    Service().Record(QStringLiteral("DocOpen %1 kind=%2").arg(info.fileName()).arg(kind));
    if (!info.isFile() || info.size() == 0 || kind == -2)
        return fail(DocOpenUnreadable);
    // The limit is 3145728 bytes; a file of exactly that size still passes.
    if (info.size() > kMaxDocumentBytes)
        return fail(DocOpenTooLarge);
    if (kind == -1) {
        const QString office = OfficeProgram();
        if (office.isEmpty())
            return fail(DocOpenNoConverter);
        // One conversion runs at a time; a second office document is refused, not queued.
        if (m_converter)
            return fail(DocOpenNoView);
        // Converted to PDF in a folder of its own; the view opens when it is done.
        const QString outDir = QDir::temp().filePath(
            QStringLiteral("qvdoc-%1-%2").arg(QCoreApplication::applicationPid()).arg(m_nextView));
        // The process id and the running number make the name, and NewViewId moves that number on
        // right after, so the next conversion gets another folder.
        QDir().mkpath(outDir);
        const uint32_t viewId = NewViewId();
        m_converter = std::make_unique<QProcess>();
        QObject::connect(m_converter.get(), &QProcess::finished, m_context.get(),
                         [this, viewId, caption = info.fileName(), outDir](int code) {
                             ConvertFinished(viewId, caption, outDir, code);
                         });
        // The arguments go as a list and not through a shell, so a path with spaces needs no
        // quoting.
        m_converter->start(office, {QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                    QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir,
                                    info.absoluteFilePath()});
        if (result)
            *result = DocOpened;
        return viewId;
    }
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return fail(DocOpenUnreadable);
    QString error;
    std::unique_ptr<DocPages> pages =
        DocPages::Load(DocPages::Kind(kind), input.readAll(), &error);
    if (!pages) {
        Service().Record(QStringLiteral("DocOpen refused: %1").arg(error));
        return fail(DocOpenUnreadable);
    }
    // The id is taken after the document has loaded, so a refused file uses up no number.
    const uint32_t viewId = NewViewId();
    // Sent before AddView, which takes `pages` over and leaves nothing to read the bytes from.
    // Open also has to go before Activate, because a receiver ignores an Activate for a view it
    // does not know.
    Send({DocEvent::Open, viewId, info.fileName(), uint8_t(kind), pages->Bytes(), 0, {}});
    AddView(viewId, info.fileName(), std::move(pages));
    SetActive(viewId);
    Send({DocEvent::Activate, viewId, {}, 0, {}, 0, {}});
    if (result)
        *result = DocOpened;
    return viewId;
}

void DocShareStandIn::ConvertFinished(uint32_t viewId, const QString &caption,
                                      const QString &outDir, int exitCode)
{
    m_converter.reset();
    QDir dir(outDir);
    const QStringList pdfs = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    std::unique_ptr<DocPages> pages;
    if (exitCode == 0 && !pdfs.isEmpty()) {
        QFile file(dir.filePath(pdfs.first()));
        // The PDF may be larger than its source, so the limit is checked again. A file that is too
        // large leaves `pages` null and is reported like a failed conversion.
        if (file.size() <= kMaxDocumentBytes && file.open(QIODevice::ReadOnly))
            pages = DocPages::Load(DocPages::Pdf, file.readAll(), nullptr);
    }
    // The document's bytes are in memory by now, so the folder can go whether or not the
    // conversion succeeded.
    dir.removeRecursively();
    if (!pages) {
        Service().Record(QStringLiteral("DocConvert %1 failed").arg(caption));
        // OpenFile has long since answered DocOpened, so the failure can reach the room only
        // through the handler.
        if (m_handler)
            m_handler->OnDocData3(DocEventOpenFailed, DocOpenUnreadable, 0);
        return;
    }
    Send({DocEvent::Open, viewId, caption, DocPages::Pdf, pages->Bytes(), 0, {}});
    AddView(viewId, caption, std::move(pages));
    SetActive(viewId);
    Send({DocEvent::Activate, viewId, {}, 0, {}, 0, {}});
}

std::uint32_t DocShareStandIn::OpenBoard()
{
    // The whiteboard has the same id 1 at every client. When it is already open it is only
    // activated, since opening it again would replace the document and lose its strokes.
    if (!m_docs.count(1)) {
        Send({DocEvent::Open, 1, QString(), DocPages::Board, {}, 0, {}});
        AddView(1, QString(), std::make_unique<DocPages>());
    }
    SetActive(1);
    Send({DocEvent::Activate, 1, {}, 0, {}, 0, {}});
    return 1;
}

void DocShareStandIn::ActivateView(std::uint32_t viewId)
{
    if (!m_docs.count(viewId))
        return;
    SetActive(viewId);
    Send({DocEvent::Activate, viewId, {}, 0, {}, 0, {}});
}

void DocShareStandIn::CloseView(std::uint32_t viewId)
{
    if (!m_docs.count(viewId))
        return;
    Send({DocEvent::Close, viewId, {}, 0, {}, 0, {}});
    // The local close takes the same path as one from another client, so both give the same
    // callbacks and the same next view.
    Apply({DocEvent::Close, viewId, {}, 0, {}, 0, {}});
}

std::uint32_t DocShareStandIn::NextView()
{
    // The view opened earliest among those still open, or 0 when there is none.
    return m_order.empty() ? 0 : m_order.front();
}

// ---- the views -------------------------------------------------------------------------

void DocShareStandIn::AddView(uint32_t viewId, const QString &caption,
                              std::unique_ptr<DocPages> pages)
{
    // An id that is already open gets a fresh document, without its old strokes, page or zoom, but
    // keeps its place in m_order and is not listed twice.
    const bool known = m_docs.count(viewId) != 0;
    Document &doc = m_docs[viewId];
    doc = Document{};
    doc.caption = caption;
    doc.pages = std::move(pages);
    if (!known)
        m_order.push_back(viewId);
    Service().Record(QStringLiteral("DocView %1 opened pages=%2")
                         .arg(viewId)
                         .arg(doc.pages->PageCount()));
    if (m_handler) {
        // The text lives until the end of this block, so the pointer is good only during the call.
        const std::u16string text = caption.toStdU16String();
        m_handler->OnDocViewOpened(viewId, text.c_str());
    }
}

void DocShareStandIn::SetActive(uint32_t viewId)
{
    // Nothing is sent from here: local callers send Activate themselves, so Apply can call this
    // without passing a received event on again.
    m_active = viewId;
    Refresh();
    ReportPages();
    if (m_handler)
        m_handler->OnDocViewActivated(viewId);
}

void DocShareStandIn::ClearViews()
{
    m_docs.clear();
    m_order.clear();
    // With no active view, Refresh finds no document and empties the widget.
    m_active = 0;
    Refresh();
}

void DocShareStandIn::Refresh()
{
    if (!m_view)
        return;
    const auto it = m_docs.find(m_active);
    if (it == m_docs.end()) {
        m_view->Show(nullptr, 1, 0, nullptr);
        return;
    }
    Document &doc = it->second;
    // The widget gets plain pointers to the pages and to the current page's strokes; m_docs keeps
    // owning both.
    m_view->Show(doc.pages.get(), doc.page, doc.zoomStep, &doc.strokes[doc.page]);
}

void DocShareStandIn::ReportPages()
{
    const auto it = m_docs.find(m_active);
    if (it != m_docs.end() && m_handler)
        m_handler->OnDocData3(DocEventPages, it->second.pages->PageCount(),
                              std::uint32_t(it->second.page));
}

void DocShareStandIn::OnStroke(const DocStroke &stroke)
{
    const auto it = m_docs.find(m_active);
    if (it == m_docs.end())
        return;
    DocEvent event{DocEvent::Stroke, m_active, {}, 0, {}, uint16_t(it->second.page), stroke};
    Send(event);
    // Own strokes are stored by the same code as received ones, so the eraser works alike for
    // both.
    Apply(event);
}

void DocShareStandIn::Send(const DocEvent &event)
{
    // Locking keeps the link alive through the call. With none, or a closed one, the event is
    // dropped silently and the local change still stands.
    const std::shared_ptr<LoopbackLink> link = m_link.lock();
    if (!link || !link->IsOpen())
        return;
    link->Send(LoopbackWire::DocEvent, event.Encode());
}

void DocShareStandIn::Apply(const DocEvent &event)
{
    // The first switch handles the kinds that open, activate or close a view, and returns. Page,
    // Zoom and Stroke leave it through the default and go on to the second switch, which needs a
    // document that is already open.
    switch (event.kind) {
    case DocEvent::Open: {
        QString error;
        std::unique_ptr<DocPages> pages =
            DocPages::Load(DocPages::Kind(event.docKind), event.bytes, &error);
        if (!pages) {
            Service().Record(QStringLiteral("DocView %1 unreadable: %2").arg(event.viewId).arg(error));
            return;
        }
        AddView(event.viewId, event.caption, std::move(pages));
        return;
    }
    case DocEvent::Activate:
        if (m_docs.count(event.viewId))
            SetActive(event.viewId);
        return;
    case DocEvent::Close: {
        // Closing an unknown or already closed view ends here, without a callback.
        if (!m_docs.erase(event.viewId))
            return;
        // Done before NextView is asked, or it could name the view just closed. With views 1 and
        // 327681 open, closing an active 1 makes 327681 active.
        std::erase(m_order, event.viewId);
        Service().Record(QStringLiteral("DocView %1 closed").arg(event.viewId));
        if (m_handler)
            m_handler->OnDocViewClosed(event.viewId);
        m_files->ViewClosed(event.viewId);
        if (m_active == event.viewId) {
            m_active = NextView();
            if (m_active)
                SetActive(m_active);
            else
                Refresh();
        }
        return;
    }
    default:
        break;
    }
    const auto it = m_docs.find(event.viewId);
    if (it == m_docs.end())
        return;
    Document &doc = it->second;
    switch (event.kind) {
    case DocEvent::Page:
        // The page number comes from another client, whose copy is not consulted, so it is checked
        // against the page count here.
        if (event.value < 1 || event.value > doc.pages->PageCount())
            return;
        doc.page = event.value;
        Service().Record(QStringLiteral("DocView %1 page %2").arg(event.viewId).arg(event.value));
        if (event.viewId == m_active)
            ReportPages();
        break;
    case DocEvent::Zoom:
        if (event.value > 6)
            return;
        doc.zoomStep = event.value;
        if (event.viewId == m_active && m_handler)
            m_handler->OnDocData2(event.value);
        break;
    case DocEvent::Stroke: {
        if (event.value < 1 || event.value > doc.pages->PageCount())
            return;
        std::vector<DocStroke> &strokes = doc.strokes[event.value];
        // An eraser stroke changes the stored list and is not kept itself, so it acts on the
        // strokes that arrived before it; the order of events matters.
        if (event.stroke.tool == DocStroke::Eraser)
            DocStroke::Erase(strokes, event.stroke);
        else
            strokes.push_back(event.stroke);
        Service().Record(QStringLiteral("DocView %1 page %2 stroke tool=%3 strokes=%4")
                             .arg(event.viewId)
                             .arg(event.value)
                             .arg(event.stroke.tool)
                             .arg(strokes.size()));
        break;
    }
    default:
        break;
    }
    // A view in the background takes the change without a redraw and shows it once it is
    // activated.
    if (event.viewId == m_active)
        Refresh();
}

QV_EXPORT IDocShare *ZN_CreateDocShare()
{
    return new DocShareStandIn();
}

QV_EXPORT void ZN_DestroyDocShare(IDocShare *object)
{
    // Deleted as the concrete class, so its destructor runs; the object must therefore come from
    // ZN_CreateDocShare. Null is allowed and does nothing.
    delete static_cast<DocShareStandIn *>(object);
}
