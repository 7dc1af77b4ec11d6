#include "ui/DialogKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Stands for a dialog: notes what it was asked and answers as told.
class Listener : public QObject
{
public:
    Listener(std::vector<Listener *> *asked, bool takes, QEvent::Type kind = QEvent::KeyPress)
        : m_asked(asked), m_takes(takes), m_kind(kind)
    {
        CDialogKeyFilter::Add(this);
    }
    ~Listener() override { CDialogKeyFilter::Remove(this); }

    // Notes only the kind of event it watches for: a key press sent to a widget comes after a
    // shortcut override for it, which the dialogs are asked about too.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != m_kind)
            return false;
        m_asked->push_back(this);
        if (m_onAsked)
            m_onAsked();
        return m_takes;
    }

    std::function<void()> m_onAsked;

private:
    std::vector<Listener *> *m_asked;
    bool m_takes;
    QEvent::Type m_kind;
};

bool Deliver(QWidget &target, QEvent::Type type)
{
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier);
    event.ignore();
    QApplication::sendEvent(&target, &event);
    return event.isAccepted();
}

} // namespace

// Key events go to the dialogs newest first, up to the first that takes them; other events of
// the process go to none of them.
TEST(DialogKeyFilterTest, KeysReachTheDialogsNewestFirstAndNothingElseDoes)
{
    struct Case
    {
        const char *name;
        QEvent::Type type;
        bool olderTakes;
        bool newerTakes;
        int askedCount;   // of the two, newest first
    };
    const Case cases[] = {
        {"press, neither takes it", QEvent::KeyPress, false, false, 2},
        {"press, the newer takes it", QEvent::KeyPress, false, true, 1},
        {"release, the older takes it", QEvent::KeyRelease, true, false, 2},
        {"shortcut override", QEvent::ShortcutOverride, false, true, 1},
    };
    QWidget target;
    for (const Case &c : cases) {
        std::vector<Listener *> asked;
        Listener older(&asked, c.olderTakes, c.type);
        Listener newer(&asked, c.newerTakes, c.type);
        Deliver(target, c.type);
        std::vector<Listener *> expected{&newer, &older};
        expected.resize(c.askedCount);
        EXPECT_EQ(asked, expected) << c.name;
    }

    std::vector<Listener *> asked;
    Listener dialog(&asked, true, QEvent::User);
    QEvent other(QEvent::User);
    QApplication::sendEvent(&target, &other);
    EXPECT_TRUE(asked.empty());
}

// A dialog's answer to a key can end other dialogs; those are not asked any more, and one that
// is gone is never touched.
TEST(DialogKeyFilterTest, ADialogEndedByAnotherOnesKeyIsNotAsked)
{
    std::vector<Listener *> asked;
    auto ended = std::make_unique<Listener>(&asked, true);
    Listener newer(&asked, false);
    newer.m_onAsked = [&] { ended.reset(); };
    QWidget target;
    EXPECT_FALSE(Deliver(target, QEvent::KeyPress));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), &newer);
}
