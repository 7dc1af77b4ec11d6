#pragma once

#include <QPointer>
#include <QWidget>

class CDlgFrame;
class CQVEditEx;
class CQvPngButton;
class IDocWindowHost;
class QLabel;

// The page strip along the top of the document window: previous and next, the current page as
// an editable number (or as a plain number while the own user may not turn pages) and the
// page count. A turn goes through the full-screen page frame, which sends the page command;
// the library's page reports come back through the frame's page tool.
class CDlgDocControl : public QWidget
{
public:
    static constexpr unsigned kTemplateId = 209;
    enum { IdPrevious = 1259, IdNext = 1260, IdPageEdit = 1312, IdCountLabel = 1345,
           IdPageLabel = 1346 };
    // The pages the edit takes.
    static constexpr int kMaxPage = 1024;

    explicit CDlgDocControl(QWidget *parent);

    void SetHost(IDocWindowHost *host) { m_host = host; }
    void SetFrame(CDlgFrame *frame);

    // Editable: the buttons and the edit work; otherwise the page shows as a label. With no
    // document view open the buttons and the edit are disabled.
    void SetEditable(bool editable);
    void SetCurrentPage(int page);
    void SetPageCount(int count);

    int CurrentPage() const { return m_nCurrent; }
    int PageCount() const { return m_nCount; }
    QString EditText() const;
    QString CountText() const;
    QString PageLabelText() const;
    bool IsEditShown() const;
    CQvPngButton *Button(int id) const;
    CQVEditEx *PageEdit() const { return m_pEdit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool PagingAllowed() const;
    void Step(int direction);
    // The page typed in the edit, taken when the edit loses the focus.
    void TakeTypedPage();
    void Refresh();

    IDocWindowHost *m_host = nullptr;
    QPointer<CDlgFrame> m_pFrame;
    CQvPngButton *m_pPrevious = nullptr;
    CQvPngButton *m_pNext = nullptr;
    CQVEditEx *m_pEdit = nullptr;
    QLabel *m_pCount = nullptr;
    QLabel *m_pPage = nullptr;
    int m_nCurrent = 1;
    int m_nCount = 1;
};
