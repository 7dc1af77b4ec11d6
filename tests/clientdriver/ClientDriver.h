#pragma once

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <memory>

class ClientDriverReliability;
class CommandChannel;
class XMainFrame;

// Runs commands that a test writes to this process's standard input, one per line, on the
// running client's controller (the process-wide XMainFrame) and answers each with one line
// on standard output, "@<command> <answer>". Commands:
//   state                  room=<0|1> ready=<0|1> self=<own user id>
//   users                  the participants in the room's participant panel, "<id>:<name>;..."
//   chat <text>            types the line into the chat window and sends it to the target the
//                          window offers first (everyone, or the chairs); 0 when it went out
//   chat-to <user id> <text>
//                          the same, to that participant privately; "no-target" and the
//                          targets offered, "<id>=<label>,...", while the window does not offer
//                          him (yet)
//   has-chat <text>        <sender header> when the chat history shows a received line with
//                          the text (a private one to the own user ends in " (private)"), else 0
//   has-note <text>        1 when a note line of the room contains the text, else 0
//   layout <command id>    runs a layout command of the room's menu, as the chair picks it
//   windows                split=<mode> <media id>@<x>,<y>,<w>,<h>;... of the shown videos
//   grant <user id>        gives the user the floor through the conference manager
//   panel-user <user id>   speak=<state> presenter=<state> trees=<participant trees listing him>
//   panel-click <user id> <zone>
//                          clicks a button of the user's row in the participant panel (zone 2
//                          broadcast, 3 floor, 4 presenter); "done", or "no-row"
//   panel-menu <user id> <command id>
//                          opens the user's context panel and runs its button of that command;
//                          "done", or "no-row" / "no-item"
//   panel-search <text>    searches the participant panel; the ids found, "<id>;<id>..."

//   capture                own=<own capture's sending 0|1> speaking=<0|1>
//   frame <media id>       the picture number read from the video window of that source, or -1
//   invite <web id>        invites that account into the own conference through the IM library,
//                          as the room's call-out does; the call's result
//   invitations            <invitations waiting in the invitation pop-up> <inviter of the first>
//   decline                declines the invitation the pop-up shows; done
//   share-screen           the screen-sharing library reports that the own screen is shared
//                          (OnScreenShare 0), as when the user starts sharing; done
//   journal <text>         <lines of the loopback service's journal that contain the text>
//                          <the first of them>
//   effect-press <id>      opens the sound-effect panel from the control bar and presses the
//                          button with that control id (1251 .. 1254)
//   effect                 the effect the room plays now (0 none, 1 .. 4)
//   bulletin <text>        publishes the text through the room's marquee editor; done
//   bulletin-stop          presses the editor's stop; done, or "idle" when nothing runs
//   strip                  "1 <text>" while the bulletin strip runs a notice, else 0
//   confset <switch id>    opens the conference settings, flips that switch and applies; done
//   confbyte <offset>      the byte of the conference's shared data at that offset
//   lock                   byte 70 of the own conference record (the conference lock)
//   rollcall               opens the roll call: <attendance> <absence> <records>
//   mic-open               opens the own microphone from the status bar; <mic state>
//   mic                    the status bar's microphone state
//   h323 <address>         dials the address in the H.323 dialog; calling=<0|1>
//   connection, retry-ms, rss, latency: see ClientDriverReliability.h
//   play-file <path>       shares a media file as the user does from the room's menu, choosing
//                          that file; 1 when it is broadcast, else 0
//   media-button <id>      clicks a button of the media-play window's top bar (1098 pause,
//                          1104 play); done, or an error while it is hidden
//   media-stop             ends the media share as the user does from the player's close
//                          button, confirming the question; done
//   media-frame            the picture number read from the media-play window's picture, or -1
//   media-shot <png file>  saves what the media-play window shows, at the size the room gave
//                          it; the picture number as media-frame answers it
//   media-window           <width>x<height> <1 when shown in the room, else 0> of that window
//   media-state <media id> share=<media share state> broadcast=<controller's broadcast id>
//                          player=<1 while the media library renders that source>
//   files                  the file store as the file list shows it: "<path>#<owner>;...",
//                          folders ending in "/", the upload's row starting "uploading:"
//   files-newfolder        presses the window's new-folder button (a chair's); done
//   files-upload <folder>|<file>
//                          clicks the folder, presses upload and chooses the file; done
//   files-rename <name>|<new name>
//                          types the new name into the row's rename editor; done, or refused
//   files-open <name>      clicks the file and presses open; done, or refused
//   files-delete <name>    the row's delete area, the question answered with OK; done
//   files-messages         the file store's message texts since the last asking, "|"-joined
// An unknown or malformed command answers "@error <line>".
class ClientDriver : public QObject
{
public:
    explicit ClientDriver(QObject *parent = nullptr);
    ~ClientDriver() override;

private:
    QByteArray Execute(const QString &line);
    // The chair's dialogs' commands; false for a command that is none of them or malformed.
    static bool ExecuteChairDialogs(const QString &command, const QString &argument,
                                    QString &answer);
    // The file store's commands (ClientDriverFileStore.cpp); false as above.
    static bool ExecuteFileStore(const QString &command, const QString &argument,
                                 QString &answer);
    static XMainFrame *Frame();

    std::unique_ptr<CommandChannel> m_commands;
    std::unique_ptr<ClientDriverReliability> m_reliability;
};
