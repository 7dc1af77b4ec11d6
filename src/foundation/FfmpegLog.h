#pragma once

// FFmpeg's libraries (used by the recorder and by module libraries) write their messages to
// standard error unless told otherwise. Once libavutil is in the process, its messages of
// warning level and above go to the program's log as warnings and the rest are dropped.
namespace QvLog {

// Routes FFmpeg's log when libavutil is loaded (it is never loaded for this); true once the
// route is in place. Cheap to call again, from any thread.
bool RouteFfmpegLog();

} // namespace QvLog
