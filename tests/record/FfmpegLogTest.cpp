// FFmpeg's messages in the program's log: warnings and errors as warnings, its chatter (an
// encoder's statistics at the info level) nowhere, and nothing on the terminal.
#include "foundation/FfmpegLog.h"
#include "interfaces/LogCapture.h"

extern "C" {
#include <libavutil/log.h>
}

#include <gtest/gtest.h>

TEST(FfmpegLog, WarningsAndErrorsReachOurLogAndInfoDoesNot)
{
    // This program links FFmpeg, so libavutil is in the process.
    ASSERT_TRUE(QvLog::RouteFfmpegLog());
    EXPECT_TRUE(QvLog::RouteFfmpegLog()) << "a second call keeps the route";
    LogCapture capture;
    av_log(nullptr, AV_LOG_ERROR, "cannot open %s\n", "out.aac");
    av_log(nullptr, AV_LOG_WARNING, "queue ");
    av_log(nullptr, AV_LOG_WARNING, "full\n");
    av_log(nullptr, AV_LOG_INFO, "frame I:1 Avg QP:20.00 size: 1234\n");
    av_log(nullptr, AV_LOG_DEBUG, "debug chatter\n");
    const std::string text = capture.Text();
    EXPECT_NE(text.find("WARN [FfmpegLog.cpp:"), std::string::npos) << text;
    EXPECT_NE(text.find("ffmpeg: cannot open out.aac>"), std::string::npos) << text;
    EXPECT_NE(text.find("ffmpeg: queue"), std::string::npos) << text;
    EXPECT_EQ(text.find("frame I:1"), std::string::npos) << text;
    EXPECT_EQ(text.find("debug chatter"), std::string::npos) << text;
    EXPECT_EQ(av_log_get_level(), AV_LOG_WARNING);
}
