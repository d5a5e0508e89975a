#include "PdfDeflater.h"

#include <zlib.h>

namespace {
// The fastest level already shrinks a page's drawing about fourfold.
constexpr int kLevel = 1;
} // namespace

struct PdfDeflater::Stream {
    z_stream Z{};
    bool Ready = false;
};

PdfDeflater::PdfDeflater() : FStream(new Stream)
{
    FStream->Ready = deflateInit(&FStream->Z, kLevel) == Z_OK;
    FThread = std::thread([this] { loop(); });
}

PdfDeflater::~PdfDeflater()
{
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWork.notify_all();
    FThread.join();
    if (FStream->Ready)
        deflateEnd(&FStream->Z);
    delete FStream;
}

QByteArray PdfDeflater::deflate(const QByteArray &data, int level)
{
    // qCompress gives a zlib stream behind a 4-byte length: FlateDecode reads the stream.
    return qCompress(data, level).mid(4);
}

QByteArray PdfDeflater::compress(const QByteArray &input)
{
    z_stream &z = FStream->Z;
    if (FStream->Ready && deflateReset(&z) == Z_OK) {
        QByteArray out(qsizetype(deflateBound(&z, uLong(input.size()))), Qt::Uninitialized);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
        z.avail_in = uInt(input.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        if (::deflate(&z, Z_FINISH) == Z_STREAM_END) {
            out.resize(out.size() - qsizetype(z.avail_out));
            return out;
        }
    }
    return deflate(input, kLevel);
}

void PdfDeflater::submit(int object, QByteArray data)
{
    std::unique_lock lock(FMutex);
    FDone.wait(lock, [this] { return FInput.size() < kMost; });
    FInput.push_back({object, std::move(data)});
    const bool wake = FIdle && FInput.size() >= kBatch;
    lock.unlock();
    if (wake)
        FWork.notify_one();
}

std::vector<PdfDeflater::Done> PdfDeflater::take(bool all)
{
    std::unique_lock lock(FMutex);
    if (all && (!FInput.empty() || FBusy)) {
        FHurry = true;
        if (FIdle)
            FWork.notify_one();
        FDone.wait(lock, [this] { return FInput.empty() && !FBusy; });
        FHurry = false;
    }
    std::vector<Done> done;
    done.swap(FOutput);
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
        FWork.wait(lock, [this] { return FStop || FInput.size() >= kBatch || (FHurry && !FInput.empty()); });
        FIdle = false;
        while (!FStop && !FInput.empty()) {
            Job job = std::move(FInput.front());
            FInput.pop_front();
            FBusy = true;
            lock.unlock();
            QByteArray out = compress(job.Data);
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
