#pragma once

#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <mutex>

class CXShmPicture;

// The pictures in memory shared with the X server that a video window shows its decoded
// pictures in (CVideoDirectOutput). The window lends them to the thread that hands it its
// pictures (CVideoFramePoster), which converts each picture into a free one at the size the
// window shows it, on the thread that decoded it: the UI thread only puts it on the screen.
//
// A picture has one user at a time, who holds its Loan: the thread converting into it, the
// message carrying it to the window, then the window while it shows it and while the server
// may still read it. When the loan ends the picture is free again, or gone when the window
// shows its pictures at another size by then. The pictures are made, and the size set, on the
// UI thread; borrowing and giving back are safe from any thread.
class CVideoPictureSlots : public std::enable_shared_from_this<CVideoPictureSlots>
{
public:
    static constexpr int kPictures = 2;

    class Loan
    {
    public:
        Loan(std::shared_ptr<CVideoPictureSlots> pool, int index,
             std::shared_ptr<CXShmPicture> picture);
        ~Loan();

        Loan(const Loan &) = delete;
        Loan &operator=(const Loan &) = delete;

        CXShmPicture &Picture() const { return *m_picture; }

    private:
        std::shared_ptr<CVideoPictureSlots> m_slots;
        int m_index;
        std::shared_ptr<CXShmPicture> m_picture;
    };

    // Makes a picture of a size; null when it cannot.
    using Maker = std::function<std::shared_ptr<CXShmPicture>(QSize)>;

    CVideoPictureSlots() = default;
    CVideoPictureSlots(const CVideoPictureSlots &) = delete;
    CVideoPictureSlots &operator=(const CVideoPictureSlots &) = delete;

    // A free picture at the size the window shows its pictures at; null when none is free.
    std::shared_ptr<Loan> Borrow();
    // UI thread: the window shows its pictures at `size` from now on. A free picture of that
    // size, made by `make` when there is room for one; null when none is free or `make` fails.
    std::shared_ptr<Loan> BorrowAt(QSize size, const Maker &make);
    // UI thread: nothing is borrowed any more; the free pictures go now, the others when their
    // loans end.
    void Close();

private:
    void GiveBack(int index);

    std::mutex m_mutex;
    std::array<std::shared_ptr<CXShmPicture>, kPictures> m_pictures;
    std::array<bool, kPictures> m_lent{};
    QSize m_size;
    bool m_closed = false;
};
