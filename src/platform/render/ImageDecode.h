#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Bitmap;
class BackgroundTask;

/// The decode of one image file into RGBA pixels: run ahead on the worker pool, or by the
/// first thread that needs the pixels before a worker got to it.
class ImageDecode {
public:
    /// Turns a file into a bitmap; must be safe to call from several threads at once.
    using DecodeFn = std::function<std::shared_ptr<Bitmap>(const std::string& path)>;
    /// Installs the decoder (the backend's image loader).
    static void SetDecoder(DecodeFn decode);

    /// A decode of `path`, queued on the worker pool when `ahead`, else run when first taken.
    static std::shared_ptr<ImageDecode> Start(const std::string& path, bool ahead);

    /// The pixels are ready to take without waiting.
    bool IsDone() const;
    /// Waits for (or runs) the decode and moves its pixels out; false when the file could not
    /// be decoded or the pixels were taken already.
    bool Take(std::vector<std::uint8_t>& rgba, int& width, int& height);

    explicit ImageDecode(std::string file) : path(std::move(file)) {}
    ImageDecode(const ImageDecode&) = delete;
    ImageDecode& operator=(const ImageDecode&) = delete;

private:
    void Run();

    const std::string path;
    std::shared_ptr<BackgroundTask> task;
    // Written by the task before it is done; read after Finish.
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
