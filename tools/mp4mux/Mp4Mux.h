#pragma once

#include <QString>

// One slice to join: the H.264 elementary stream, the ADTS AAC stream, the MP4 file to make and
// the frame rate the video was recorded at.
struct Mp4MuxJob
{
    QString h264;
    QString aac;
    QString mp4;
    int frameRate = 0;
    bool keepSources = false;  // keep the two stream files after a complete MP4
};

enum class Mp4MuxResult {
    Ok = 0,
    Usage = 1,        // the job is incomplete
    InputError = 2,   // neither stream can be read
    OutputError = 3,  // the MP4 file cannot be written
};

// Joins the streams that are present and not empty into the MP4 file. The MP4 is written under
// a temporary name and renamed when complete; only then are the stream files removed. On any
// failure the stream files stay and no MP4 (nor its temporary) is left.
Mp4MuxResult RunMp4Mux(const Mp4MuxJob &job, QString *error);
