/*
 * Turns each control call into one request and one answer over a link. A method fills an Action,
 * and Run writes all its fields in a fixed order and waits for the result, so an unused field
 * still travels with its default value. Some actions borrow a field for another purpose, such as
 * the data offset in code, and the server has to read it the same way. The object owns its link
 * for as long as it lives.
 */
#include "LoopbackControl.h"

#include <algorithm>

using namespace LoopbackWire;

std::unique_ptr<LoopbackControl> LoopbackControl::Open(uint16_t port, int timeoutMs)
{
    auto link = LoopbackLink::Open(QStringLiteral("127.0.0.1"), port, RoleControl, timeoutMs);
    if (!link)
        return nullptr;
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<LoopbackControl>(new LoopbackControl(std::move(link)));
}

// The name travels as text and tells the server which action is meant, so its spelling has to
// match there.
LoopbackControl::Action LoopbackControl::Make(const char *name, uint32_t confId, uint16_t user,
                                              uint16_t toUser, uint16_t code)
{
    Action action;
    action.name = QString::fromLatin1(name);
    action.confId = confId;
    action.user = user;
    action.toUser = toUser;
    action.code = code;
    return action;
}

// For actions that answer with a number alone. Bytes in the answer mean that the two sides
// disagree about the action, and this is reported as kFailed.
int LoopbackControl::Run(const Action &action)
{
    QByteArray answer;
    const int result = Run(action, answer);
    return answer.isEmpty() ? result : kFailed;
}

int LoopbackControl::Run(const Action &action, QByteArray &answer)
{
    Writer w;
    // The order and widths of these writes are the request's layout; a field added, dropped or
    // moved here shifts what follows for the reader.
    w.Text(action.name);
    w.U32(action.confId);
    w.U16(action.user);
    w.U16(action.toUser);
    w.U16(action.code);
    w.U32(action.value);
    w.U8(action.state);
    w.U8(action.secondState);
    w.Text(action.text);
    w.Bytes(action.data);
    w.I32(action.delayMs);
    int32_t result = 0;
    answer.clear();
    // kFailed stands for the failed call itself; a refusal by the server comes back in result.
    if (!m_link->Call(Control, w.Data(), result, answer))
        return kFailed;
    return result;
}

int LoopbackControl::RunUserAction(const char *name, uint32_t confId, uint16_t userId,
                                   int delayMs)
{
    Action a = Make(name, confId, userId);
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::Join(uint32_t confId, uint16_t userId, const QString &name,
                          uint8_t channels, int delayMs)
{
    Action a = Make("join", confId, userId);
    a.text = name;
    a.value = channels;
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::Leave(uint32_t confId, uint16_t userId, int delayMs)
{
    return RunUserAction("leave", confId, userId, delayMs);
}

int LoopbackControl::ApplyFloor(uint32_t confId, uint16_t userId, int delayMs)
{
    return RunUserAction("applyFloor", confId, userId, delayMs);
}

int LoopbackControl::GrantFloor(uint32_t confId, uint16_t userId, int delayMs)
{
    return RunUserAction("grantFloor", confId, userId, delayMs);
}

int LoopbackControl::ReleaseFloor(uint32_t confId, uint16_t userId, int delayMs)
{
    return RunUserAction("releaseFloor", confId, userId, delayMs);
}

int LoopbackControl::SetPresenter(uint32_t confId, uint16_t userId, uint8_t state,
                                  uint8_t secondState, int delayMs)
{
    Action a = Make("presenter", confId, userId);
    a.state = state;
    a.secondState = secondState;
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::ChangeRights(uint32_t confId, uint16_t userId, uint32_t value,
                                  uint8_t state, int delayMs)
{
    Action a = Make("rights", confId, userId);
    a.value = value;
    a.state = state;
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::SendSubCommand(uint32_t confId, uint16_t fromUser, uint16_t toUser,
                                    uint16_t code, const QByteArray &data, int delayMs)
{
    Action a = Make("subCommand", confId, fromUser, toUser, code);
    a.data = data;
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::SendChat(uint32_t confId, uint16_t fromUser, uint16_t toUser,
                              const QString &text, int delayMs)
{
    Action a = Make("chat", confId, fromUser, toUser);
    a.text = text;
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::WriteConfData(uint32_t confId, uint16_t offset, const QByteArray &bytes,
                                   int delayMs)
{
    Action a = Make("confData", confId);
    // The offset borrows the code field, which limits it to 16 bits.
    a.code = offset;
    a.data = bytes;
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::DropConnection(int delayMs)
{
    Action a = Make("dropConnection");
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::RestoreConnection(int delayMs)
{
    Action a = Make("restoreConnection");
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::SendInvitation(const QString &inviter, uint32_t confId,
                                    const QString &confName, int delayMs)
{
    Action a = Make("invite", confId);
    // text carries the inviter, so the conference name goes into data as UTF-8 bytes.
    a.text = inviter;
    a.data = confName.toUtf8();
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::SendRepeatLogin(int delayMs)
{
    Action a = Make("repeatLogin");
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::SetImState(uint8_t state, int delayMs)
{
    Action a = Make("imState");
    a.state = state;
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::SendImLoginFailed(int32_t errorId, int delayMs)
{
    Action a = Make("imLoginFailed");
    // The sign survives as a bit pattern: -1 travels as 0xFFFFFFFF.
    a.value = uint32_t(errorId);
    a.delayMs = delayMs;
    return Run(a);
}

int LoopbackControl::SessionCount(uint32_t confId)
{
    // A negative return is a failure and must not be taken for a count.
    return Run(Make("sessionCount", confId));
}

// Reads the answer as a 16-bit target followed by the bytes. data is emptied once the call returns
// and target is written last, so on any failure data is empty and *target keeps its old value.
int LoopbackControl::LastSentCommand(uint32_t confId, uint16_t code, QByteArray &data,
                                     uint16_t *target)
{
    QByteArray answer;
    const int result = Run(Make("lastSent", confId, 0, 0, code), answer);
    data.clear();
    if (result != 0)
        return result;
    Reader r(answer);
    const uint16_t to = r.U16();
    const QByteArray bytes = r.Bytes(0xFFFF);
    if (!r.Done())
        return kFailed;
    data = bytes;
    if (target)
        *target = to;
    return 0;
}

int LoopbackControl::ReceivedCount(uint32_t confId, uint16_t userId, uint16_t code)
{
    return Run(Make("received", confId, userId, 0, code));
}

int LoopbackControl::SetRelayed(uint32_t confId, bool relayed)
{
    Action a = Make("relayed", confId);
    a.state = relayed ? 1 : 0;
    return Run(a);
}

int LoopbackControl::SetRelay(const QString &mediaAddress, int delayMs, bool reachable)
{
    Action a = Make("relay");
    a.text = mediaAddress;
    // This is the delay of the relay's answers; the action's own delayMs stays 0. Negative values
    // become 0, because -1 as uint32_t would be 4294967295 ms.
    a.value = uint32_t(std::max(0, delayMs));
    a.state = reachable ? 1 : 0;
    return Run(a);
}
