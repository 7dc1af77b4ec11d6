#pragma once

#include "ui/XETipWndBase.h"

#include <QString>

// The middle piece of the skinned hint: carries the text, centred.
class CXETipMidWnd : public CXETipWndBase
{
public:
    CXETipMidWnd() : CXETipWndBase(Middle) {}

    void SetText(const QString &text) { m_strText = text; }
    QString GetText() const { return m_strText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_strText;
};
