// The View menu's capture commands over the console's stream. 截图 takes the next
// picture the console decodes, at the target's full resolution (not the window, not
// scaled), and saves it as a PNG file or copies it to the clipboard; it is the
// picture vantelsorctl screenshot writes. 开始录像 asks for a file and records the
// H.264 stream into it as it arrives (FrameRecorder, LibavRecordingSink); 停止录像
// closes the file. A recording that fails (a full disk) stops and says so.
//
// User-interface thread. The parent, the console's video path and its picture grab
// are borrowed and must outlive this object; a recording still running is closed
// when it is destroyed.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ui/support/UiThreadCall.h"
#include "video/Screenshot.h"

class QWidget;

namespace vantelsor {
class ConsoleVideo;
class FrameRecorder;
class PictureGrab;
}  // namespace vantelsor

namespace vantelsor::ui {

class CaptureCommands {
  public:
    // How long 截图 waits for the next picture: a stream that shows nothing for this
    // long has nothing to capture.
    static constexpr uint32_t kPictureWaitMs = 3000;

    CaptureCommands(QWidget* parent, ConsoleVideo& video, PictureGrab& grab);
    ~CaptureCommands();

    void SaveScreenshot();
    void CopyScreenshot();
    // Starts a recording (asking for its file) or stops the one running.
    void ToggleRecording();
    bool recording() const;
    // The recording's recorder, for its counts.
    FrameRecorder& recorder();

    // Called after a recording started or stopped (the menu item follows it).
    void SetRecordingChanged(std::function<void(bool)> changed) {
        recordingChanged_ = std::move(changed);
    }
    // The error text of a file that cannot be written, by its errno.
    static QString WriteFailure(const QString& file, int error);

  private:
    std::optional<Screenshot> NextPicture();
    QString AskFile(const char* title, std::initializer_list<const char*> filters);
    void StartRecording();
    void StopRecording(bool failed);

    QWidget* parent_;
    ConsoleVideo& video_;
    PictureGrab& grab_;
    QString recordingFile_;
    std::function<void(bool)> recordingChanged_;
    UiThreadCall recordingFailed_;
};

}  // namespace vantelsor::ui
