// The console's statistics overlay: the video path's figures (pictures received and
// shown per second, kbit/s, datagrams rejected, frames given up, decode time, and
// the latency from a frame's last datagram to the screen) in a small panel over the
// picture's top-left corner (the window's, while there is no picture). Off until shown (the 查看
// menu's 统计信息, or Ctrl+Alt+Shift+S, which the console keeps from the target).
//
// The figures are read once a second into a pre-drawn panel, so a paint only copies
// that panel: the overlay never slows the picture down.
//
// User-interface thread. The statistics and the viewport are borrowed and must
// outlive the overlay.
#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "video/StatisticsSampler.h"

class QPainter;
class QWidget;

namespace vantelsor::ui {

class StatisticsOverlay : public QObject {
    Q_OBJECT

  public:
    StatisticsOverlay(VideoStatistics& statistics, QWidget* viewport);
    ~StatisticsOverlay() override;

    void SetVisible(bool visible);
    bool visible() const { return sampler_ != nullptr; }

    // A picture went on screen; its frame's last datagram arrived at `arrival`.
    void PictureShown(VideoStatistics::Clock::time_point arrival);
    // Draws the panel over what was painted, when visible, in the corner of
    // `picture` (viewport coordinates).
    void Paint(QPainter& painter, const QRect& picture);

    // What the panel shows, line by line, and where it was drawn last.
    const QStringList& lines() const { return lines_; }
    QRect panelRect() const;

  private:
    void Refresh();
    void Show(const StatisticsSample& sample);

    VideoStatistics& statistics_;
    QWidget* viewport_;
    std::unique_ptr<StatisticsSampler> sampler_;  // while visible
    QTimer timer_;
    QStringList lines_;
    QImage panel_;
    QPoint corner_;  // of the picture, at the last paint
};

}  // namespace vantelsor::ui
