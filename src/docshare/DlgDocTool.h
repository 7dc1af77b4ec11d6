#pragma once

#include <QWidget>

#include <functional>

class CQVEditEx;
class IDocWindowHost;
class QLabel;

// The page tool of the full-screen page frame: the current page as an editable number and the
// page count. A page the user picks goes to the document view as the page command (7, page, 0);
// the library's page reports come back through SetPageInfo.
class CDlgDocTool : public QWidget
{
public:
    enum { IdPageEdit = 1271, IdCountLabel = 1352, IdPageLabel = 1353 };

    CDlgDocTool(IDocWindowHost *host, QWidget *parent);

    // 0 back, 1 forward: the neighbouring page, when there is one.
    void Step(int direction);
    void GotoPage(int page);
    // A page report: a count of 0 changes only the current page, a current page of 0 only the
    // count.
    void SetPageInfo(int count, int current);
    void SetCurrentPage(int page);
    void SetEditable(bool editable);
    // Told of every change of the current page and of the count (the container's page strip).
    void SetPageListener(std::function<void(int count, int current)> listener)
    {
        m_listener = std::move(listener);
    }

    int CurrentPage() const { return m_nCurrent; }
    int PageCount() const { return m_nCount; }
    QString EditText() const;
    QString CountText() const;
    QString PageLabelText() const;
    CQVEditEx *PageEdit() const { return m_pEdit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool PagingAllowed() const;
    // The page typed in the edit, taken when the edit loses the focus.
    void TakeTypedPage();
    void Refresh();

    IDocWindowHost *m_host;
    CQVEditEx *m_pEdit = nullptr;
    QLabel *m_pCount = nullptr;
    QLabel *m_pPage = nullptr;
    int m_nCurrent = 1;
    int m_nCount = 1;
    std::function<void(int, int)> m_listener;
};
