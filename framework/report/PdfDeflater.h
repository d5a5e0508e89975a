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
#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// zlib's stream of some data at a level, as qCompress writes it without its
// length in front, by one compressor kept for many.
class PdfCompressor {
public:
    explicit PdfCompressor(int level);
    ~PdfCompressor();
    PdfCompressor(const PdfCompressor &) = delete;
    PdfCompressor &operator=(const PdfCompressor &) = delete;
    QByteArray compress(const QByteArray &data);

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

    // Hands a page's drawing over; waits while too many are not compressed yet.
    void submit(int object, QByteArray data);
    // The drawings compressed by now, in the order they were handed over;
    // with a `helper`, every one handed over: those the thread has not begun
    // are compressed by the caller with the helper.
    std::vector<Done> take(PdfCompressor *helper = nullptr);
    // A buffer a drawing was compressed from, to write the next one into
    // (empty when there is none).
    QByteArray spare();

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
    bool FHurry = false;   // the writer waits: compress what there is
    bool FIdle = false;    // the thread waits for work
    bool FStop = false;
    std::thread FThread;
};
