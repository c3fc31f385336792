/*
 * Lays the remote picture out in the client area and maps window points onto picture pixels.
 * ApplyPictureSize fills a PictureLayout, either fitted whole and centred (kFit, through
 * FittedRect) or at 1:1, centred or scrolled per axis through FitAxis. OverPicture and
 * TargetPosition then read that layout, so they see the placement only after ApplyPictureSize has
 * run. The remaining functions convert logical and physical pixels and compute scroll-bar ranges
 * and positions.
 */
#include "video/ConsoleGeometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vantelsor {

namespace {

// One axis of the geometry update: [start, end) of the picture rectangle, which comes in
// as the client area's extent.
void FitAxis(int clientSize, int pictureSize, int& scroll, int& start, int& end) {
    // A picture smaller than the client is centred without scrolling: client 1000 and picture 800
    // give [100, 900). Otherwise start and end stay at the client's edges, and scroll is only
    // pulled back so the view does not run past the picture: picture 1200, client 1000 and scroll
    // 300 become scroll 200.
    if (clientSize > pictureSize) {
        scroll = 0;
        start = (clientSize - pictureSize) / 2;
        end = start + pictureSize;
    } else if (clientSize > pictureSize - scroll) {
        scroll = pictureSize - clientSize;
    }
}

// One axis of the pointer mapping.
int TargetCoordinate(int p, int clientSize, int pictureSize, int pictureStart, int scroll) {
    // A centred picture starts inside the window; a larger one is shown from `scroll`.
    return clientSize > pictureSize ? p - pictureStart : p + scroll;
}

// One axis of the fitted mapping: the picture pixel under window point p.
int ScaledCoordinate(int p, int start, int shown, int pictureSize) {
    // An empty shown span or picture maps every point to 0 instead of dividing by zero.
    if (shown <= 0 || pictureSize <= 0) return 0;
    // Computed in 64 bits. With shown 600, picture 1200 and p - start 300 the result is 600;
    // points outside the shown span clamp to the nearest edge pixel.
    const long long t = static_cast<long long>(p - start) * pictureSize / shown;
    return static_cast<int>(std::clamp<long long>(t, 0, pictureSize - 1));
}

}  // namespace

Rect FittedRect(const Rect& client, int width, int height) {
    const int cw = client.width(), ch = client.height();
    // Empty input gives an empty rectangle at the client's top-left corner.
    if (width <= 0 || height <= 0 || cw <= 0 || ch <= 0)
        return {client.left, client.top, client.left, client.top};
    int w = cw, h = ch;
    // Width-bound when the client is relatively narrower than the picture.
    if (static_cast<long long>(cw) * height <= static_cast<long long>(ch) * width) {
        h = std::max(1, static_cast<int>(static_cast<long long>(height) * cw / width));
    } else {
        w = std::max(1, static_cast<int>(static_cast<long long>(width) * ch / height));
    }
    const int left = client.left + (cw - w) / 2, top = client.top + (ch - h) / 2;
    return {left, top, left + w, top + h};
}

bool ApplyPictureSize(PictureLayout& layout, int width, int height) {
    const Rect old = layout.pictureRect;
    layout.pictureWidth = width;
    layout.pictureHeight = height;
    if (layout.mode == ViewMode::kFit) {
        layout.scrollX = layout.scrollY = 0;
        layout.pictureRect = FittedRect(layout.clientRect, width, height);
        // True only when the picture rectangle moved or changed size.
        return !(layout.pictureRect == old);
    }
    // At 1:1 the rectangle starts as the whole client area; FitAxis narrows an axis only where the
    // picture is smaller.
    layout.pictureRect = layout.clientRect;
    Rect& r = layout.pictureRect;
    FitAxis(layout.clientRect.width(), width, layout.scrollX, r.left, r.right);
    FitAxis(layout.clientRect.height(), height, layout.scrollY, r.top, r.bottom);
    return !(r == old);
}

Rect NormalisedClientRect(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return {left, top, right, bottom};
}

bool OverPicture(const PictureLayout& layout, int x, int y) {
    const Rect& r = layout.pictureRect;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TargetPoint TargetPosition(const PictureLayout& layout, int x, int y) {
    const Rect& c = layout.clientRect;
    const Rect& r = layout.pictureRect;
    if (layout.mode == ViewMode::kFit) {
        return {ScaledCoordinate(x, r.left, r.width(), layout.pictureWidth),
                ScaledCoordinate(y, r.top, r.height(), layout.pictureHeight)};
    }
    return {TargetCoordinate(x, c.width(), layout.pictureWidth, r.left, layout.scrollX),
            TargetCoordinate(y, c.height(), layout.pictureHeight, r.top, layout.scrollY)};
}

int PhysicalExtent(int logical, double ratio) {
    // Rounds half up: 100 at ratio 1.25 gives 125, and 3 at 1.5 gives floor(5.0) = 5.
    return static_cast<int>(std::floor(logical * ratio + 0.5));
}

int PhysicalCoordinate(double logical, double ratio) {
    // A hair of tolerance: 0.8 * 1.25 is 0.9999... in doubles, yet the point lies
    // on the edge of pixel 1, not inside pixel 0.
    return static_cast<int>(std::floor(logical * ratio + 1e-9));
}

double LogicalCoordinate(int physical, double ratio) {
    // A ratio of zero or less returns the value unchanged instead of dividing by it.
    return ratio > 0 ? physical / ratio : physical;
}

ScrollBarRange ScrollBarFor(int pictureSize, int clientSize) {
    // A picture smaller than the client gets an empty range; otherwise the maximum is the last
    // picture pixel and the page is the client size.
    if (pictureSize < clientSize) return {};
    return {pictureSize - 1, clientSize};
}

int ScrollPosition(ScrollCode code, int current, int thumb, int clientSize, int pictureSize) {
    const int limit = pictureSize - clientSize;
    int p = current;
    switch (code) {
        case ScrollCode::kLineBack:
            p = current - kScrollLinePixels;
            break;
        case ScrollCode::kLineForward:
            p = current + kScrollLinePixels;
            break;
        case ScrollCode::kPageBack:
            p = current - clientSize;
            break;
        case ScrollCode::kPageForward:
            p = current + clientSize;
            break;
        case ScrollCode::kThumbTrack:
            p = thumb;
            break;
        case ScrollCode::kToStart:
            p = 0;
            break;
        case ScrollCode::kToEnd:
            p = limit;
            break;
        case ScrollCode::kOther:
            break;
    }
    // Clamps to 0..limit, and a negative limit (picture smaller than client) gives 0. Paging
    // forward from 150 with picture 1200 and client 1000 gives 1150, cut to 200.
    if (std::min(p, limit) < 0) return 0;
    return std::min(p, limit);
}

}  // namespace vantelsor
