/*
 * Captures the console's stream, as still pictures and as recordings. A screenshot waits for the
 * next picture through the grab while the window keeps painting, then writes it as a PNG or copies
 * it to the clipboard. A recording asks for a file, opens a sink for it and hands it to the video
 * path's recorder. The recorder's writer thread reports a failure only by posting
 * recordingFailed_, which then runs StopRecording(true) on this thread. Errors come back as errno
 * values, which Reason turns into words.
 */
#include "ui/console/CaptureCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QStandardPaths>
#include <cerrno>

#include "res/Strings.h"
#include "ui/support/MessageBox.h"
#include "ui/support/ReplyWait.h"
#include "ui/support/Text.h"
#include "video/ConsoleVideo.h"
#include "video/LibavRecordingSink.h"
#include "video/PictureGrab.h"

namespace vantelsor::ui {
namespace {

// A table pattern with two texts filled in, in the language in use.
QString Format(const char* pattern, const QString& a, const QString& b) {
    // Both texts go in as UTF-8 bytes, in the order the pattern takes them.
    return QString::asprintf(pattern, a.toUtf8().constData(), b.toUtf8().constData());
}

// Several errno values share one phrase: a full disk, a quota and a file too large all read as a
// full disk.
QString Reason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:  // beyond the largest file the system lets this process write
            return Text(res::kReasonDiskFull);
        case EACCES:
        case EPERM:
            return Text(res::kReasonNoPermission);
        case ENOENT:
        case ENOTDIR:
            return Text(res::kReasonNoFolder);
        case EROFS:
            return Text(res::kReasonReadOnly);
        default:
            // Any errno without its own phrase goes into the pattern as a number.
            return QString::asprintf(res::kReasonOther.text(), error);
    }
}

// A name of the moment in the user's pictures or videos folder.
QString SuggestedFile(QStandardPaths::StandardLocation where, const char* suffix) {
    QString folder = QStandardPaths::writableLocation(where);
    // With no such folder known, or one that does not exist, the suggestion falls back to the home
    // folder.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // The stamp counts whole seconds, so two captures within the same second get the same
    // suggested name.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"));
    return QDir(folder).filePath(QStringLiteral("vantelsor_") + stamp + QLatin1Char('.') +
                                 QLatin1String(suffix));
}

}  // namespace

// recordingFailed_ is bound here, so a failure posted from the writer thread always stops with
// failed set to true.
CaptureCommands::CaptureCommands(QWidget* parent, ConsoleVideo& video, PictureGrab& grab)
    : parent_(parent),
      video_(video),
      grab_(grab),
      recordingFailed_([this] { StopRecording(true); }) {}

CaptureCommands::~CaptureCommands() {
    // Closing the recorder here means a recording still running when the view goes is finished,
    // not left open.
    video_.recorder().Stop();
}

QString CaptureCommands::WriteFailure(const QString& file, int error) {
    return Format(res::kFileWriteFailed, QDir::toNativeSeparators(file), Reason(error));
}

// The grab is armed before the wait begins. A missing or empty shot shows the error itself and
// returns nullopt, so the callers just return.
std::optional<Screenshot> CaptureCommands::NextPicture() {
    grab_.Arm();
    std::optional<Screenshot> shot;
    // The window keeps painting while the receive thread delivers the picture.
    ReplyWait::Run([&] { shot = grab_.Wait(kPictureWaitMs); });
    if (!shot || shot->empty()) {
        MessageBox::Error(parent_, res::kNoPictureYet);
        return std::nullopt;
    }
    return shot;
}

QString CaptureCommands::AskFile(const char* title, std::initializer_list<const char*> filters) {
    QStringList names;
    for (const char* filter : filters) names << Text(filter);
    // A single filter means a picture (png, the pictures folder); more than one means a recording
    // (mkv, the videos folder).
    const bool picture = filters.size() == 1;
    QFileDialog dialog(parent_, Text(title));
    dialog.setObjectName(QStringLiteral("captureFile"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(names);
    // The suffix of the chosen filter goes on a name given without one.
    const char* suffix = picture ? "png" : "mkv";
    dialog.setDefaultSuffix(QLatin1String(suffix));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         // The suffix follows the chosen filter: for "Matroska (*.mkv)", the text
                         // after the last "*." is "mkv)", and chopped(1) drops the parenthesis to
                         // give "mkv". A filter without "*." leaves the suffix as it was.
                         const int star = filter.lastIndexOf(QLatin1String("*."));
                         if (star >= 0) dialog.setDefaultSuffix(filter.mid(star + 2).chopped(1));
                     });
    dialog.selectFile(SuggestedFile(
        picture ? QStandardPaths::PicturesLocation : QStandardPaths::MoviesLocation, suffix));
    // A cancelled dialog, or one with nothing selected, gives an empty string, which every caller
    // treats as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

void CaptureCommands::SaveScreenshot() {
    // The picture is taken before the file dialog opens, so it shows the screen as it was when the
    // command was given.
    const std::optional<Screenshot> shot = NextPicture();
    if (!shot) return;
    const QString file = AskFile(res::kScreenshotSaveTitle, {res::kFilterPng});
    if (file.isEmpty()) return;
    // A non-zero result is an errno value and becomes the same failure text as a recording's.
    if (const int error = shot->WritePng(file.toStdString()); error != 0) {
        MessageBox::Show(parent_, BoxKind::kError, WriteFailure(file, error));
    }
}

void CaptureCommands::CopyScreenshot() {
    const std::optional<Screenshot> shot = NextPicture();
    if (!shot) return;
    // The RGB bytes are three per pixel with no row padding, so a row is width × 3 bytes (1024
    // pixels wide gives 3072). This QImage only wraps the screenshot's buffer.
    const QImage image(shot->rgb().data(), shot->width(), shot->height(), shot->width() * 3,
                       QImage::Format_RGB888);
    // A deep copy: the clipboard keeps it after the screenshot goes.
    QApplication::clipboard()->setImage(image.copy());
}

FrameRecorder& CaptureCommands::recorder() {
    return video_.recorder();
}

bool CaptureCommands::recording() const {
    return video_.recorder().recording();
}

void CaptureCommands::ToggleRecording() {
    recording() ? StopRecording(false) : StartRecording();
}

void CaptureCommands::StartRecording() {
    const QString file = AskFile(res::kRecordingSaveTitle, {res::kFilterMatroska, res::kFilterMp4});
    // An empty file name is a cancel: no sink is made and nothing changes.
    if (file.isEmpty()) return;
    int error = 0;
    auto sink = LibavRecordingSink::Create(file.toStdString(), &error);
    if (!sink) {
        MessageBox::Show(parent_, BoxKind::kError, WriteFailure(file, error));
        return;
    }
    // The name is kept for the error text that StopRecording may show later.
    recordingFile_ = file;
    // The writer thread only posts: the user-interface thread stops the recording.
    video_.recorder().Start(std::move(sink), [this](int) { recordingFailed_.Post(); });
    if (recordingChanged_) recordingChanged_(true);
}

void CaptureCommands::StopRecording(bool failed) {
    // A failure posted after the user already stopped finds nothing recording and does nothing.
    if (!recording()) return;
    const int error = video_.recorder().Stop();
    // The count is read after Stop, so it includes whatever Stop still wrote.
    const uint32_t written = video_.recorder().counters().written;
    if (recordingChanged_) recordingChanged_(false);
    // ENODATA from Stop means nothing was recorded and gets its own message instead of a write
    // failure.
    if (error == ENODATA) {
        MessageBox::Error(parent_, res::kRecordingNothing);
    } else if (error != 0) {
        QString text = WriteFailure(recordingFile_, error) + QLatin1Char('\n');
        if (failed) text += Text(res::kRecordingStopped);
        // A partial file is reported as kept only for Matroska with at least one picture written.
        // For example, a failure after 120 pictures in a .mkv file says 120 were kept; the same
        // failure in an .mp4 file does not.
        const bool kept =
            written > 0 && LibavRecordingSink::ContainerFor(recordingFile_.toStdString()) ==
                               LibavRecordingSink::Container::kMatroska;
        if (kept) text += QString::asprintf(res::kRecordingKept.text(), int(written));
        MessageBox::Show(parent_, BoxKind::kError, text);
    }
}

}  // namespace vantelsor::ui
