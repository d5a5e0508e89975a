#pragma once
// Compresses the drawings of a PDF's pages (FlateDecode, zlib's fastest
// level) on a thread of its own while the next pages are laid out.
//
// One compressor serves every page: made anew for each, its tables would be
// taken from the system and handed back every time, which costs more than
// the compressing itself; the stream is the same either way. Pages are
// handed over a few at a time, so that the two threads do not wake each
// other for every page, and the writer waits only when several are still
// being compressed.
//
// Both are kept for the next export when one is done with them: made anew for
// every export, the thread and zlib's tables (some 270 KB, paged in afresh)
// cost more than compressing a small report.
#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// One object of a kind kept between its users (thread-safe).
template <typename T>
class PdfKeptOne {
public:
    // The one kept, or a new one made by `make`.
    template <typename Make>
    std::unique_ptr<T> take(Make &&make)
    {
        {
            std::lock_guard lock(FMutex);
            if (FKept)
                return std::move(FKept);
        }
        return make();
    }
    // Keeps `t` unless one is kept already.
    void put(std::unique_ptr<T> t)
    {
        std::lock_guard lock(FMutex);
        if (!FKept)
            FKept = std::move(t);
    }

private:
    std::mutex FMutex;
    std::unique_ptr<T> FKept;
};

// zlib's stream of some data at a level, as qCompress writes it without its
// length in front, by one compressor kept for many.
class PdfCompressor {
public:
    explicit PdfCompressor(int level);
    ~PdfCompressor();
    PdfCompressor(const PdfCompressor &) = delete;
    PdfCompressor &operator=(const PdfCompressor &) = delete;
    QByteArray compress(const QByteArray &data);

    // A compressor at level 1, the one kept if there is one; release()
    // keeps it for the next.
    static std::unique_ptr<PdfCompressor> acquire();
    static void release(std::unique_ptr<PdfCompressor> compressor);

private:
    struct Stream;
    Stream *FStream;
    int FLevel;
};

class PdfDeflater {
public:
    struct Done {
        int Object = 0; // the number of the stream's object
        QByteArray Data;
    };

    PdfDeflater();
    ~PdfDeflater();
    PdfDeflater(const PdfDeflater &) = delete;
    PdfDeflater &operator=(const PdfDeflater &) = delete;

    // Hands a page's drawing over. While too many are not compressed yet, it
    // is compressed at once with the `helper`, or without one waits.
    void submit(int object, QByteArray data, PdfCompressor *helper = nullptr);
    // The drawings compressed by now, in the order they were handed over;
    // with a `helper`, every one handed over: those the thread has not begun
    // are compressed by the caller with the helper.
    std::vector<Done> take(PdfCompressor *helper = nullptr);
    // A buffer a drawing was compressed from, to write the next one into
    // (empty when there is none).
    QByteArray spare();

    // The deflater kept if there is one; release() waits for the drawings
    // handed over, drops what is not taken and keeps it for the next.
    static std::unique_ptr<PdfDeflater> acquire();
    static void release(std::unique_ptr<PdfDeflater> deflater);

private:
    struct Job {
        int Object = 0;
        QByteArray Data;
    };
    void loop();

    // Pages handed over before the thread is woken, and at most in its hands.
    // Each wake is a system call on the writer's side.
    static constexpr size_t kBatch = 8, kMost = 16;

    PdfCompressor FCompressor; // used by the thread only
    std::mutex FMutex;
    std::condition_variable FWork, FDone;
    std::deque<Job> FInput;
    std::vector<Done> FOutput;
    std::vector<QByteArray> FSpare;
    bool FBusy = false;    // the thread is compressing one
    int FBusyObject = 0;   // which
    bool FHurry = false;   // the writer waits: compress what there is
    bool FIdle = false;    // the thread waits for work
    bool FStop = false;
    std::thread FThread;
};
