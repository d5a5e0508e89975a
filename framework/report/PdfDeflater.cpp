#include "PdfDeflater.h"

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <limits>

struct PdfCompressor::Stream {
    z_stream Z{};
    bool Ready = false;
    // Room a page is compressed into: a page shrinks about sixfold, and a
    // new buffer of the bound's size, taken for each and given back by the
    // other thread, costs more than copying what it comes to.
    std::vector<char> Room;
};

namespace {
// Larger ones (images) are compressed into a buffer of their own.
constexpr uLong kRoomMost = 1 << 18;
} // namespace

PdfCompressor::PdfCompressor(int level) : FStream(new Stream), FLevel(level)
{
    FStream->Ready = deflateInit(&FStream->Z, level) == Z_OK;
}

PdfCompressor::~PdfCompressor()
{
    if (FStream->Ready)
        deflateEnd(&FStream->Z);
    delete FStream;
}

QByteArray PdfCompressor::compress(const QByteArray &data)
{
    z_stream &z = FStream->Z;
    if (FStream->Ready && deflateReset(&z) == Z_OK) {
        const uLong bound = deflateBound(&z, uLong(data.size()));
        QByteArray out;
        char *to = nullptr;
        if (bound <= kRoomMost) {
            if (FStream->Room.size() < bound)
                FStream->Room.resize(bound);
            to = FStream->Room.data();
        } else {
            out = QByteArray(qsizetype(bound), Qt::Uninitialized);
            to = out.data();
        }
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        z.avail_in = uInt(data.size());
        z.next_out = reinterpret_cast<Bytef *>(to);
        z.avail_out = uInt(bound);
        if (::deflate(&z, Z_FINISH) == Z_STREAM_END) {
            const qsizetype size = qsizetype(bound - z.avail_out);
            if (out.isNull())
                return QByteArray(to, size);
            out.resize(size);
            return out;
        }
    }
    // qCompress gives a zlib stream behind a 4-byte length: FlateDecode reads the stream.
    return qCompress(data, FLevel).mid(4);
}

namespace {
PdfKeptOne<PdfCompressor> &keptCompressor()
{
    static PdfKeptOne<PdfCompressor> kept;
    return kept;
}

PdfKeptOne<PdfDeflater> &keptDeflater()
{
    static PdfKeptOne<PdfDeflater> kept;
    return kept;
}
} // namespace

std::unique_ptr<PdfCompressor> PdfCompressor::acquire()
{
    return keptCompressor().take([] { return std::make_unique<PdfCompressor>(1); });
}

void PdfCompressor::release(std::unique_ptr<PdfCompressor> compressor)
{
    if (compressor && compressor->FLevel == 1)
        keptCompressor().put(std::move(compressor));
}

std::unique_ptr<PdfDeflater> PdfDeflater::acquire()
{
    return keptDeflater().take([] { return std::make_unique<PdfDeflater>(); });
}

void PdfDeflater::release(std::unique_ptr<PdfDeflater> deflater)
{
    if (!deflater)
        return;
    {
        std::unique_lock lock(deflater->FMutex);
        if (!deflater->FInput.empty() || deflater->FBusy) {
            deflater->FWork.notify_one();
            deflater->FDone.wait(lock, [&d = *deflater] { return d.FInput.empty() && !d.FBusy; });
        }
        deflater->FOutput.clear();
        deflater->FInUse = false;
        // A few buffers stay for the next export's first pages.
        if (deflater->FSpare.size() > kKeptSpares)
            deflater->FSpare.resize(kKeptSpares);
    }
    keptDeflater().put(std::move(deflater));
}

// The fastest level already shrinks a page's drawing about fourfold.
PdfDeflater::PdfDeflater() : FCompressor(1), FThread([this] { loop(); }) {}

PdfDeflater::~PdfDeflater()
{
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWork.notify_all();
    FThread.join();
}

void PdfDeflater::submit(int object, QByteArray data, PdfCompressor *helper)
{
    std::unique_lock lock(FMutex);
    if (FInput.size() >= kMost && helper) {
        // The thread is behind, waiting for a processor on a busy machine:
        // the writer compresses this one itself rather than wait for it.
        lock.unlock();
        QByteArray out = helper->compress(data);
        lock.lock();
        FOutput.push_back({object, std::move(out)});
        if (FSpare.size() < kMost)
            FSpare.push_back(std::move(data));
        return;
    }
    FDone.wait(lock, [this] { return FInput.size() < kMost; });
    FInput.push_back({object, std::move(data)});
    // Woken for the first page only: from then on it looks for pages itself.
    const bool wake = !FInUse;
    FInUse = true;
    lock.unlock();
    if (wake)
        FWork.notify_one();
}

std::vector<PdfDeflater::Done> PdfDeflater::take(PdfCompressor *helper)
{
    std::unique_lock lock(FMutex);
    if (helper && (!FInput.empty() || FBusy)) {
        // The writer compresses the last ones itself, from the back, while
        // the thread takes them from the front: waiting for the thread alone
        // would also wait for it to be woken and given a processor.
        if (FIdle && FInput.size() > 1)
            FWork.notify_one();
        while (!FInput.empty()) {
            Job job = std::move(FInput.back());
            FInput.pop_back();
            lock.unlock();
            QByteArray out = helper->compress(job.Data);
            lock.lock();
            FOutput.push_back({job.Object, std::move(out)});
        }
        FDone.wait(lock, [this] { return FInput.empty() && !FBusy; });
    }
    // In the order they were handed over, whoever compressed them: only
    // those handed over before the first one not compressed yet.
    int first = std::numeric_limits<int>::max();
    for (const Job &job : FInput)
        first = std::min(first, job.Object);
    if (FBusy)
        first = std::min(first, FBusyObject);
    std::sort(FOutput.begin(), FOutput.end(), [](const Done &a, const Done &b) { return a.Object < b.Object; });
    const auto end = std::find_if(FOutput.begin(), FOutput.end(), [first](const Done &d) { return d.Object >= first; });
    std::vector<Done> done(std::make_move_iterator(FOutput.begin()), std::make_move_iterator(end));
    FOutput.erase(FOutput.begin(), end);
    return done;
}

QByteArray PdfDeflater::spare()
{
    std::lock_guard lock(FMutex);
    if (FSpare.empty())
        return QByteArray();
    QByteArray b = std::move(FSpare.back());
    FSpare.pop_back();
    return b;
}

void PdfDeflater::loop()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        FIdle = true;
        // While an export hands pages over, the thread looks for them every
        // little while instead of being woken for them: on a virtual machine
        // a wake costs the writer more than laying out a page's rows.
        if (FInUse)
            FWork.wait_for(lock, kLookEvery, [this] { return FStop || !FInput.empty(); });
        else
            FWork.wait(lock, [this] { return FStop || FInUse || !FInput.empty(); });
        FIdle = false;
        while (!FStop && !FInput.empty()) {
            Job job = std::move(FInput.front());
            FInput.pop_front();
            FBusy = true;
            FBusyObject = job.Object;
            lock.unlock();
            QByteArray out = FCompressor.compress(job.Data);
            lock.lock();
            FBusy = false;
            FOutput.push_back({job.Object, std::move(out)});
            if (FSpare.size() < kMost)
                FSpare.push_back(std::move(job.Data));
            FDone.notify_all();
        }
        if (FStop)
            return;
    }
}
