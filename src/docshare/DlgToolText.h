#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <map>

class CQvPngButton;

// The sub-palette of the tool box: three sizes and six colours for the drawing tool in use,
// remembered per tool. A choice is reported as (tool mode, size index, colour index).
class CDlgToolText : public QWidget
{
public:
    explicit CDlgToolText(QWidget *parent);

    // The tool whose sizes and colours show; with reset the buttons show that tool's choice.
    void SetMode(int mode, bool reset);
    int Mode() const { return m_nMode; }
    // A size (0..2) or colour (0..5) button pressed, by its id.
    void Choose(int buttonId);
    int SizeIndex(int mode) const;
    int ColourIndex(int mode) const;
    CQvPngButton *Button(int id) const;
    void SetChoiceSink(std::function<void(int mode, int size, int colour)> sink)
    {
        m_sink = std::move(sink);
    }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowChecks();

    int m_nMode = 1;
    std::map<int, std::array<uint8_t, 2>> m_choices;
    std::map<int, CQvPngButton *> m_buttons;
    std::function<void(int, int, int)> m_sink;
};
