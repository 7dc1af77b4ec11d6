// The full-screen bar's window title (what a task bar or window list shows) follows the
// user's language, also when the language changes while the bar exists.
#include "foundation/ConfigManger.h"
#include "room/DlgFullDockX.h"
#include "support/FakeFullDockHost.h"

#include <gtest/gtest.h>

TEST(FullScreenBarTitle, InTheUsersLanguage)
{
    CConfigManger &config = CConfigManger::Instance();
    config.LoadLanguage();
    const int saved = config.GetUiValue();
    const struct
    {
        int language;
        const char *title;
    } cases[] = {{1, "Full-screen bar"}, {0, "全屏控制条"}, {2, "全螢幕控制條"}};
    config.SetLanguage(1);
    FakeFullDockHost host;
    CDlgFullDockX bar(&host);
    bar.Create();
    for (const auto &c : cases) {
        config.SetLanguage(c.language);
        bar.UpdateTexts();
        EXPECT_EQ(bar.windowTitle(), QString::fromUtf8(c.title)) << c.language;
    }
    config.SetLanguage(saved);
}
