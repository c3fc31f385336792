#include "ui/console/StatisticsOverlay.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "res/Strings.h"

namespace vantelsor::ui {

namespace {

constexpr int kRefreshMs = 1000;
constexpr int kMargin = 8;   // from the viewport's corner
constexpr int kPadding = 6;  // inside the panel

// A pattern of the string table with its printf values filled in.
template <typename... Values>
QString Line(const char* pattern, Values... values) {
    return QString::asprintf(pattern, values...);
}

}  // namespace

StatisticsOverlay::StatisticsOverlay(VideoStatistics& statistics, QWidget* viewport)
    : statistics_(statistics), viewport_(viewport) {
    timer_.setInterval(kRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &StatisticsOverlay::Refresh);
}

StatisticsOverlay::~StatisticsOverlay() = default;

void StatisticsOverlay::SetVisible(bool visible) {
    if (visible == this->visible()) return;
    if (visible) {
        // The rates start from now: nothing seen while hidden counts into them.
        sampler_ =
            std::make_unique<StatisticsSampler>(statistics_, StatisticsSampler::LatencyEnd::kShown);
        Show(StatisticsSample{});
        timer_.start();
    } else {
        timer_.stop();
        sampler_.reset();
        lines_.clear();
        panel_ = QImage();
    }
    viewport_->update();
}

void StatisticsOverlay::PictureShown(VideoStatistics::Clock::time_point arrival) {
    statistics_.CountShown(arrival, VideoStatistics::Clock::now());
}

void StatisticsOverlay::Refresh() {
    if (sampler_) Show(sampler_->Sample());
}

void StatisticsOverlay::Show(const StatisticsSample& s) {
    lines_ = {
        Line(res::kStatisticsPictures, s.picturesPerSecond, s.shownPerSecond),
        Line(res::kStatisticsBitRate, s.kbitPerSecond),
        Line(res::kStatisticsLosses, static_cast<unsigned long long>(s.datagramsRejected),
             static_cast<unsigned long long>(s.framesGivenUp)),
        Line(res::kStatisticsDecode, s.decodeMs),
        Line(res::kStatisticsLatency, s.latencyP50Ms, s.latencyP99Ms),
    };
    // Drawn here, once a second; a paint only copies the panel.
    const QFontMetrics metrics(viewport_->font());
    int width = 0;
    for (const QString& line : lines_) width = std::max(width, metrics.horizontalAdvance(line));
    const QSize size(width + 2 * kPadding,
                     static_cast<int>(lines_.size()) * metrics.lineSpacing() + 2 * kPadding);
    panel_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    panel_.fill(QColor(0, 0, 0, 215));  // the picture shows through a little
    QPainter painter(&panel_);
    painter.setFont(viewport_->font());
    painter.setPen(Qt::white);
    int y = kPadding + metrics.ascent();
    for (const QString& line : lines_) {
        painter.drawText(kPadding, y, line);
        y += metrics.lineSpacing();
    }
    // Once a second: the picture under the panel is painted again with it.
    viewport_->update();
}

QRect StatisticsOverlay::panelRect() const {
    if (panel_.isNull()) return {};
    return {corner_ + QPoint(kMargin, kMargin), panel_.size()};
}

void StatisticsOverlay::Paint(QPainter& painter, const QRect& picture) {
    corner_ = picture.topLeft();
    if (!panel_.isNull()) painter.drawImage(panelRect().topLeft(), panel_);
}

}  // namespace vantelsor::ui
