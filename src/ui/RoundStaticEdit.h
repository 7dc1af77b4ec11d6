#pragma once

#include <QWidget>

class CEditXP;
class CQvPngButton;
class QImage;

// The search box: a light-grey rounded outline, a magnifier at the left, an edit for the text
// and a clear button at the right that shows only while there is text. The parent gets
// WM_SEARCH_ENTER after every change of the text and WM_SEARCH_CHANGED when the clear button
// emptied it (wParam: this box).
class CRoundStaticEdit : public QWidget
{
public:
    static constexpr int kEditId = 1;
    static constexpr int kClearId = 2;
    static constexpr int kMaxText = 32;

    explicit CRoundStaticEdit(QWidget *parent = nullptr, int id = 0);
    ~CRoundStaticEdit() override;

    void SetLimitText(int n);
    // Images handed in by the owner (they stay the owner's); by default the skin's.
    void SetImages(const QImage *clear, const QImage *icon);
    // The edit's top offset inside the box, before scaling.
    void SetEditTop(int offset);

    QString GetWindowText() const;
    void SetWindowText(const QString &text);

    CEditXP *Edit() const { return m_pEdit; }
    CQvPngButton *ClearButton() const { return m_pClear; }

    void Layout();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void OnTextChanged(const QString &text);
    void OnClear();

    QColor m_fill{255, 255, 255};
    QColor m_outline{221, 221, 221};
    const QImage *m_pClearImage = nullptr;
    const QImage *m_pIconImage = nullptr;
    CEditXP *m_pEdit;
    CQvPngButton *m_pClear;
    int m_nEditTop = 0;
    bool m_bImagesLoaded = false;
};
