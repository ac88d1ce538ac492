#include "platform/render/ImageDecode.h"

#include <mutex>

#include "platform/core/BackgroundTask.h"
#include "platform/core/WorkerPool.h"
#include "platform/render/Bitmap.h"

namespace {
std::mutex decoderLock;  // guards `decoder`, which workers read while the main thread may set it
ImageDecode::DecodeFn decoder;
}  // namespace

void ImageDecode::SetDecoder(DecodeFn decode) {
    std::lock_guard<std::mutex> guard(decoderLock);
    decoder = std::move(decode);
}

std::shared_ptr<ImageDecode> ImageDecode::Start(const std::string& path, bool ahead) {
    auto decode = std::make_shared<ImageDecode>(path);
    // The task holds the decode weakly: one dropped before its turn is simply skipped.
    decode->task = std::make_shared<BackgroundTask>([weak = std::weak_ptr<ImageDecode>(decode)] {
        if (std::shared_ptr<ImageDecode> self = weak.lock()) self->Run();
    });
    if (ahead) WorkerPool::Submit(decode->task);
    return decode;
}

void ImageDecode::Run() {
    DecodeFn decode;
    {
        std::lock_guard<std::mutex> guard(decoderLock);
        decode = decoder;
    }
    std::shared_ptr<Bitmap> bitmap = decode ? decode(path) : nullptr;
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return;
    ok = true;
    width = bitmap->width;
    height = bitmap->height;
    rgba = std::move(bitmap->pixels);
}

bool ImageDecode::IsDone() const { return task->IsDone(); }

bool ImageDecode::Take(std::vector<std::uint8_t>& out, int& w, int& h) {
    task->Finish();
    if (!ok) return false;
    out = std::move(rgba);
    w = width;
    h = height;
    ok = false;  // handed over once
    return true;
}
