#pragma once

struct xcb_connection_t;

// One question to an X server that it answers only once it has handled every request sent
// before it: GetInputFocus, the cheapest request with an answer. The answer is looked for
// without waiting; Qt's reader thread takes it off the connection, and it waits there for us.
class CXServerQuestion
{
public:
    CXServerQuestion() = default;
    ~CXServerQuestion();

    CXServerQuestion(const CXServerQuestion &) = delete;
    CXServerQuestion &operator=(const CXServerQuestion &) = delete;

    // Asks, dropping a question still out; the question goes out at once, with all written
    // before it. False on no connection or a broken one.
    bool Ask(xcb_connection_t *connection);
    bool IsAsked() const { return m_connection != nullptr; }
    // The question's request number on its connection.
    unsigned int Sequence() const { return m_sequence; }
    // Whether the answer has come; the question is then no longer out. A broken connection
    // answers at once: nothing it was asked about is under way any more.
    bool Answered();
    // No answer is wanted any more.
    void Drop();

private:
    xcb_connection_t *m_connection = nullptr;
    unsigned int m_sequence = 0;
};
