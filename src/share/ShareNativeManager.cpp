/*
 * Takes a share through a chain of end-of-frame callbacks: ShareNative raises the busy flag,
 * IEShareScreenshot asks IECaptureScreen for a picture, and HandOver fills in the default texts,
 * passes the request to the share sheet and lowers the flag. A failed capture gives an empty path
 * and the share goes on without an attachment. The object outlives scene changes, so a chain begun
 * in one scene can end in the next. Rating and policy both open the store page.
 */
#include "share/ShareNativeManager.h"

#include <utility>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/EndOfFrame.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/StateDump.h"
#include "platform/io/BuildSettings.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/share/NativeShare.h"
#include "platform/share/ScreenCapture.h"

ShareNativeManager* ShareNativeManager::Instance = nullptr;

namespace {
void RegisterDump() {
    StateDump::Register("share", [] {
        const ShareNativeManager* m = ShareNativeManager::Instance;
        // Stays null until a first share has reached the sheet.
        nlohmann::ordered_json last = nullptr;
        if (m && m->lastRequest)
            last = {{"subject", m->lastRequest->subject},
                    {"text", m->lastRequest->text},
                    {"attachment", m->lastRequest->attachment},
                    {"fileExisted", m->lastRequest->fileExisted}};
        return nlohmann::ordered_json{{"busy", m && m->_isProcessingShareNative}, {"last", last}};
    });
    StateDump::Register("openedUrls", [] { return nlohmann::ordered_json(Application::OpenedUrls()); });
}
}  // namespace

ShareNativeManager* ShareNativeManager::Create() {
    // `Instance` is not assigned in this method; Awake claims it.
    if (Instance) return Instance;
    GameObject* o = GameObject::Create("ShareNativeManager");
    SceneManager::DontDestroyOnLoad(o);
    return o->AddComponent<ShareNativeManager>();
}

void ShareNativeManager::Awake() {
    if (!ClaimSingleInstance(Instance, this)) return;
    // Covers a component that was not made through Create, which makes the same call on its own
    // object.
    SceneManager::DontDestroyOnLoad(&gameObject());
    RegisterDump();
}

ShareNativeManager::~ShareNativeManager() { ReleaseSingleInstance(Instance, this); }

std::string ShareNativeManager::StoreLink() {
    // The parts are joined with nothing between them, so store.url must end exactly where the
    // package identifier begins. A missing setting adds nothing.
    return BuildSettings::GetString("store.url", "") + BuildSettings::GetString("packageId", "");
}

std::string ShareNativeManager::ProductName() { return BuildSettings::GetString("productName", "Polygem"); }

std::string ShareNativeManager::DefaultMessage() {
    return "Join with me and play " + ProductName() + " at here " + StoreLink();
}

void ShareNativeManager::ShareNative(bool isShareScreen) { ShareNative("", "", "", "", isShareScreen); }

void ShareNativeManager::ShareNative() { ShareNative("", "", "", "", false); }

// Callers must pass a real std::string: a bare string literal converts to bool more readily and
// would pick the bool overload.
void ShareNativeManager::ShareNative(const std::string& idAppShare) { ShareNative("", "", "", idAppShare, false); }

void ShareNativeManager::ShareNative(const std::string& filePath, const std::string& msg, const std::string& title,
                                     const std::string& idAppShare, bool isShareScreen) {
    // A request made during a share is dropped, not queued.
    if (_isProcessingShareNative) {
        Log::Info("ShareNative: a share is already in progress; this one is ignored");
        return;
    }
    // Raised before the work is deferred, so a second press in the same frame is already refused.
    _isProcessingShareNative = true;
    Ref<ShareNativeManager> self(this);
    // The texts are captured by value, because the caller's references may be gone by the end of
    // the frame.
    EndOfFrame::Call([self, filePath, msg, title, idAppShare, isShareScreen] {
        if (self) self->IEShareScreenshot(filePath, msg, title, idAppShare, isShareScreen);
    });
}

void ShareNativeManager::IEShareScreenshot(const std::string&, const std::string& msg, const std::string& title,
                                           const std::string& idAppShare, bool) {
    // Every share attaches a screenshot; the path handed in is replaced by the capture's.
    Ref<ShareNativeManager> self(this);
    // HandOver must run even when `captured` is empty, since it is what lowers the busy flag.
    IECaptureScreen([self, msg, title, idAppShare](const std::string& captured) {
        if (self) self->HandOver(captured, msg, title, idAppShare);
    });
}

void ShareNativeManager::IECaptureScreen(std::function<void(const std::string& filePath)> onCompleted) {
    Ref<ShareNativeManager> self(this);
    // The capture waits for the end of the frame, when the screen has been drawn.
    EndOfFrame::Call([self, onCompleted = std::move(onCompleted)]() mutable {
        // If the manager is gone the chain ends here and `onCompleted` is not called.
        if (!self) return;
        const std::string path = Paths::TemporaryCachePath() + "/" + CAPTURE_FILE;
        std::vector<std::uint8_t> rgb;
        int width = 0, height = 0;
        // The file is written only if the pixels could be read; `saved` is true when both steps
        // worked.
        bool saved = ScreenCapture::ReadRgb(rgb, width, height) && SavePngRgb(path, rgb, width, height);
        if (!saved) {
            // An older screenshot left in its place must not go out with this share.
            Files::Delete(path);
            Log::Warning("IECaptureScreen: the screenshot could not be written to " + path +
                         "; the share goes out without it");
        }
        const std::string result = saved ? path : "";
        // The outer lambda is mutable so that `onCompleted` can be moved on here; from a const
        // capture it would be copied.
        EndOfFrame::Call([self, onCompleted = std::move(onCompleted), result] {
            if (!self) return;
            if (onCompleted) onCompleted(result);
            Log::Info("IECaptureScreen filePath:" + result);
        });
    });
}

void ShareNativeManager::HandOver(const std::string& filePath, std::string msg, std::string title,
                                  const std::string& idAppShare) {
    if (msg.empty()) msg = DefaultMessage();
    if (title.empty()) title = ProductName();
    NativeShare& sheet = NativeShare::Get();
    ShareRequest request;
    // An app that is not installed leaves `targetPackage` unset, and the share still takes place.
    if (!idAppShare.empty()) {
        if (sheet.IsAppInstalled(idAppShare))
            request.targetPackage = idAppShare;
        else
            Log::Info("ShareNative: " + idAppShare + " is not installed; the share sheet opens without a target");
    }
    // After a failed capture the path is empty, so `exists` is false, no file is attached, and
    // lastRequest keeps an empty attachment with fileExisted false.
    const bool exists = !filePath.empty() && Files::Exists(filePath);
    if (exists) request.files.push_back(filePath);
    request.subject = title;
    request.text = msg;
    sheet.Share(request);
    lastRequest = SharedRequest{title, msg, filePath, exists};
    // Lowered last, so whoever sees the share as finished also finds its record in lastRequest.
    _isProcessingShareNative = false;
}

void ShareNativeManager::OpenRateGame() {
    const std::string link = StoreLink();
    // The setting is tested and not `link`, which would be non-empty with a package identifier
    // alone: "" plus "com.example.game" is text but no page.
    if (BuildSettings::GetString("store.url", "").empty()) {
        Log::Warning("No store page is set for this build (store.url)");
        return;
    }
    Application::OpenURL(link);
}

void ShareNativeManager::PolicyGame() { OpenRateGame(); }
